#include "api/kq5_command.h"

#include <new>

#include "api/command_line.h"
#include "api/dispatch.h"
#include "archive/report/message_parts.h"
#include "ui/dialog_interaction.h"

Result RunKq5Command(HWND window, const char* command) {
    DialogInteraction dialogs;
    bool disabled = false;
    Result result = Result::failed;
    try {
        const CommandLine line = ReadCommandLine(SplitCommandLine(command));
        if (line.kind == CommandKind::none) return Result::failed;
        dialogs.yesToAll = line.yes;
        dialogs.quiet = line.quiet;
        dialogs.ownerWindow = window;
        dialogs.presetPassword = line.hasPassword ? line.password.c_str() : nullptr;
        PreparedCommand prepared;
        if (PrepareCommand(line, dialogs, prepared) != Result::done) return Result::failed;

        // The host's window takes no input while the dialogs pump its messages.
        if (window) {
            EnableWindow(window, FALSE);
            disabled = true;
        }
        result = DispatchCommand(line, prepared, dialogs, [&] { dialogs.CloseProgress(); });
    } catch (const std::bad_alloc&) {
        // Buffers of a known size report their own shortage; this is the
        // rest (strings and tables of the standard library).
        dialogs.CloseProgress();
        dialogs.ShowWarning({.id = MessageId::WorkMemoryFailed});
        result = Result::failed;
    }
    if (disabled) EnableWindow(window, TRUE);
    return result;
}
