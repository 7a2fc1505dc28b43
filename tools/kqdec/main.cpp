// kqdec.exe: the self-extractor stub. A self-extracting file is this
// program, then an archive, then the archive's length; the program opens its
// own file, finds the archive through that trailer and extracts it with the
// library's dialogs. Exit code: 0 extracted (or compared), 1 failure,
// refusal or memory that ran out, 2 cancelled.
#include <windows.h>

// After windows.h, which it needs.
#include <commctrl.h>

#include <string>
#include <vector>

#include "api/command_line.h"
#include "api/outcome.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "stub_failure.h"
#include "stub_messages.h"
#include "ui/dialog_interaction.h"
#include "ui/messages.h"
#include "util/module_instance.h"
#include "util/number_format.h"
#include "util/path_toolkit.h"

namespace {
const int kStubCancelledStatus = 2;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    InitCommonControls();       // for the progress bars
    moduleInstance = instance;  // the dialog templates are this program's own

    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return ExitStatus(Result::failed, kStubCancelledStatus);

    // The extract command's rules, with this file as the archive: options
    // before it, an output directory (ending with "\" or "/") after it.
    std::vector<std::string> tokens = {"x"};
    std::vector<std::string> rest;
    for (const std::string& token : SplitCommandLine(commandLine)) {
        (token.size() > 0 && token[0] == '-' ? tokens : rest).push_back(token);
    }
    tokens.push_back(self);
    tokens.insert(tokens.end(), rest.begin(), rest.end());
    const CommandLine line = ReadCommandLine(tokens);
    quietStub = line.quiet;
    if (line.firstInputIndex >= 0) {
        const std::string& bad = line.tokens[static_cast<size_t>(line.firstInputIndex)];
        // A warning like any other: -i leaves it out.
        if (!line.quiet) {
            MessageBoxA(nullptr, FormatText(kStubUsage, bad.c_str()).c_str(), kBoxCaption,
                        MB_OK | MB_ICONWARNING);
        }
        return ExitStatus(Result::failed, kStubCancelledStatus);
    }
    const std::string outputDir = line.baseDirIndex >= 0
                                      ? line.tokens[static_cast<size_t>(line.baseDirIndex)]
                                      : SplitPath(self).directory;

    DialogInteraction dialogs;
    dialogs.yesToAll = line.yes;
    dialogs.quiet = line.quiet;
    dialogs.presetPassword = line.hasPassword ? line.password.c_str() : nullptr;
    Result result;
    bool compared = false;
    int32_t files;
    {
        ArchiveReader reader(dialogs);
        result = OpenAndExtract(reader, self, outputDir.c_str(), &compared);
        files = reader.FileCount();
    }
    dialogs.CloseProgress();
    // One closing notice; a comparison has told its outcome already.
    if (!line.quiet && !(result == Result::done && compared)) {
        std::string text =
            result == Result::done
                ? FormatText(kStubExtracted, Thousands(files).c_str(), outputDir.c_str())
                : std::string(kStubNothingExtracted);
        MessageBoxA(nullptr, text.c_str(), kBoxCaption, MB_OK | MB_ICONINFORMATION);
    }
    return ExitStatus(result, kStubCancelledStatus);
}
