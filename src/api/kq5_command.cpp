#include "api/kq5_command.h"

#include "api/command_line.h"
#include "api/dispatch.h"
#include "ui/dialog_interaction.h"

int RunKq5Command(HWND window, const char* command) {
    const CommandLine line = ReadCommandLine(SplitCommandLine(command));
    if (line.kind == CommandKind::none) return -1;

    DialogInteraction dialogs;
    dialogs.yesToAll = line.yes;
    dialogs.quiet = line.quiet;
    dialogs.ownerWindow = window;
    dialogs.presetPassword = line.hasPassword ? line.password.c_str() : nullptr;
    PreparedCommand prepared;
    if (PrepareCommand(line, dialogs, prepared) != 0) return -1;

    // The host's window takes no input while the dialogs pump its messages.
    if (window) EnableWindow(window, FALSE);
    int result = DispatchCommand(line, prepared, dialogs, [&] { dialogs.CloseProgress(); });
    if (window) EnableWindow(window, TRUE);
    return result;
}
