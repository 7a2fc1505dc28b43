// kq5: the archiver on the command line. The same drivers as KQ5.DLL, with
// the terminal in place of the dialogs; the tool's own command line
// (tool_options.h) and commands (tool_commands.h).
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "api/outcome.h"
#include "archive/disk/entry_writer.h"
#include "archive/read/archive_reader.h"
#include "archive/read/parallel_segments.h"
#include "list_command.h"
#include "password_file.h"
#include "private_temp.h"
#include "tool_commands.h"
#include "tool_messages.h"
#include "tool_options.h"
#include "ui/catalogue.h"
#include "ui/terminal_encoding.h"
#include "ui/terminal_guard.h"
#include "ui/terminal_interaction.h"
#include "ui/terminal_signals.h"
#include "verbose_names.h"

namespace {

const int kCancelledStatus = 130;

int Usage(const std::string& complaint) {
    if (!complaint.empty()) Complain(complaint);
    std::fputs(kToolUsage, stderr);
    return 2;
}

// The threads that decode: KQ5_THREADS when it is a count, else the cores.
int DecodeThreads() {
    if (const char* value = std::getenv("KQ5_THREADS")) {
        char* end = nullptr;
        const long count = std::strtol(value, &end, 10);
        if (end != value && *end == '\0' && count >= 1 && count <= 256) {
            return static_cast<int>(count);
        }
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int CommandExitStatus(Result result) {
    // A question or password left unanswered because of the signal is part
    // of the cancel.
    if (result == Result::failed && CancelRequested()) result = Result::cancelled;
    return ExitStatus(result, kCancelledStatus);
}

int Run(int argc, char** argv, const Terminal& terminal, ModeRules modes) {
    ToolOptions options;
    std::string complaint;
    if (!ReadToolOptions(argc, argv, options, complaint)) return Usage(complaint);
    if (options.command == ToolCommand::help) {
        std::fputs(kToolUsage, stdout);
        std::fputs(kToolHelp, stdout);
        return 0;
    }
    if (options.command == ToolCommand::version) {
        std::puts("kq5 0.07");
        return 0;
    }

    TerminalInteraction user(terminal);
    user.yesToAll = options.yes;
    user.quiet = options.quiet;
    user.testing = options.command == ToolCommand::test;
    std::string password;
    if (!options.passwordFile.empty()) {
        if (!ReadPasswordFile(options.passwordFile, terminal.encoding, password)) {
            return CommandExitStatus(Result::failed);
        }
    } else if (!options.password.empty()) {
#ifdef _WIN32
        password = options.password;  // the arguments are code page 932 already
#else
        if (!FromTerminalEncoding(options.password, terminal.encoding, password)) {
            Complain(N_("the password has no Shift-JIS form"));
            return ExitStatus(Result::failed, kCancelledStatus);
        }
#endif
    }
    user.presetPassword = password.empty() ? nullptr : password.c_str();
    if (options.verbose) ListNamesAsTaken(user, terminal);

    if (options.command == ToolCommand::create) {
        return CommandExitStatus(CreateCommand(options, terminal, user));
    }
    ArchiveReader reader(user);
    // The tool may use the machine: x, t and d decode segments on every core.
    ParallelSegments parallel(DecodeThreads());
    reader.DecodeAheadWith(&parallel);
    OpenedArchive opened;
    PrivateTemp stdinCopy;
    Result result = OpenCommandArchive(options, terminal, reader, opened, stdinCopy);
    if (result != Result::done) return CommandExitStatus(result);
    // Without a record, damage that still decodes looks like the original:
    // said once, before the contents are read, and under -i too, so that a
    // stripped record never goes unnoticed.
    if (options.command != ToolCommand::list && !reader.AnnouncesCheckRecord()) {
        Complain(N_("%s: no check record; its contents cannot be verified"), options.archive);
    }
    switch (options.command) {
        case ToolCommand::extract:
            modes.keepSetId = options.keepSetId;
            result = ExtractCommand(reader, opened, user, modes);
            break;
        case ToolCommand::compare:
            result = CompareCommand(reader, opened, user, terminal);
            break;
        case ToolCommand::list:
            result =
                ListArchive(reader, opened.selected, opened.path.c_str(),
                            options.tabs ? ListForm::Tabs : ListForm::Human, modes.umask, terminal);
            break;
        default:
            result = TestCommand(reader, opened, user);
            if (result == Result::done) PrintTested(reader, opened.selected);
            break;
    }
    return CommandExitStatus(result);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    OpenToolCatalogue();
    const Terminal terminal = StandardTerminal();
    ModeRules modes;
#ifndef _WIN32
    // Read once, before any thread: the umask is read only by setting it.
    const mode_t mask = umask(022);
    umask(mask);
    modes.umask = static_cast<uint16_t>(mask);
#endif
    return RunGuarded(terminal, [&] { return Run(argc, argv, terminal, modes); });
}
