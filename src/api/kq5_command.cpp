#include "api/kq5_command.h"

#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "api/command_line.h"
#include "api/dispatch.h"
#include "archive/report/message_parts.h"
#include "ui/dialog_interaction.h"
#include "util/code_page_forms.h"

namespace {

// The code page 932 form of the command, each character that has no faithful
// form written as substitute: no space or quote, so the tokens are those the
// command would have if it could be spelt.
std::string SpeltWith(const WideText& command, char substitute) {
    std::string spelt;
    for (size_t at = 0; at < command.size();) {
        const bool pair = IS_HIGH_SURROGATE(command[at]) && at + 1 < command.size() &&
                          IS_LOW_SURROGATE(command[at + 1]);
        const size_t units = pair ? 2 : 1;
        std::string bytes;
        spelt += FaithfulCodePageForm(932, command.substr(at, units), bytes)
                     ? bytes
                     : std::string(1, substitute);
        at += units;
    }
    return spelt;
}

// A command that code page 932 cannot spell is refused as the ANSI entry
// refuses an archive it cannot open: text that is no command fails without a
// word, a quiet one fails silently, and any other shows ArchiveOpenFailed
// naming the first token that cannot be spelt, its lost characters as "?"
// (a password only by its option, never its text).
Result RefuseUnspelt(HWND window, const WideText& command) {
    const std::vector<std::string> tokens = SplitCommandLine(SpeltWith(command, '?').c_str());
    const std::vector<std::string> others = SplitCommandLine(SpeltWith(command, '*').c_str());
    const CommandLine line = ReadCommandLine(tokens);
    if (line.kind == CommandKind::none || line.quiet) return Result::failed;
    std::string name;
    for (size_t i = 0; i < tokens.size() && i < others.size(); ++i) {
        if (tokens[i] == others[i]) continue;
        const bool password = static_cast<int>(i) < line.archiveIndex && tokens[i].size() >= 2 &&
                              tokens[i][0] == '-' && (tokens[i][1] == 'p' || tokens[i][1] == 'P');
        name = password ? tokens[i].substr(0, 2) : tokens[i];
        break;
    }
    DialogInteraction dialogs;
    dialogs.ownerWindow = window;
    dialogs.ShowWarning({.id = MessageId::ArchiveOpenFailed, .archive = name, .error = EILSEQ});
    return Result::failed;
}

}  // namespace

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

Result RunKq5CommandW(HWND window, const WCHAR* command) {
    try {
        const WideText wide = command ? WideText(command) : WideText();
        std::string spelt;
        if (FaithfulCodePageForm(932, wide, spelt)) return RunKq5Command(window, spelt.c_str());
        return RefuseUnspelt(window, wide);
    } catch (const std::bad_alloc&) {
        return Result::failed;
    }
}
