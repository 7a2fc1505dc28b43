// kq5: the archiver on the command line. The same drivers as KQ5.DLL, with
// the terminal in place of the dialogs; the tool's own command line
// (tool_options.h) and commands (tool_commands.h).
#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "api/outcome.h"
#include "archive/archive_reader.h"
#include "password_file.h"
#include "private_temp.h"
#include "tool_commands.h"
#include "tool_messages.h"
#include "tool_options.h"
#include "ui/terminal_encoding.h"
#include "ui/terminal_guard.h"
#include "ui/terminal_interaction.h"
#include "ui/terminal_signals.h"
#include "util/path_toolkit.h"
#include "util/printable_name.h"

namespace {

const int kCancelledStatus = 130;

int Usage(const std::string& complaint) {
    if (!complaint.empty()) Complain(complaint);
    std::fputs(kToolUsage, stderr);
    return 2;
}

int CommandExitStatus(int result) {
    Outcome outcome = OutcomeOf(result);
    // A question or password left unanswered because of the signal is part
    // of the cancel.
    if (outcome == Outcome::Failed && CancelRequested()) outcome = Outcome::Cancelled;
    return ExitStatus(outcome, kCancelledStatus);
}

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string LocalTime(int32_t seconds) {
    std::time_t time = seconds;
    char text[32] = "(unknown time)";
    if (const std::tm* local = std::localtime(&time)) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    }
    return text;
}

int List(ArchiveReader& reader, const std::vector<bool>& selected, const Terminal& terminal) {
    const ArchiveDirectory& directory = *reader.Directory();
    long long total = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < directory.fileCount; ++i) {
        if (CancelRequested()) return -2;
        if (!selected[static_cast<size_t>(i)]) continue;
        const std::string name = NameWithSlashes(directory.names[static_cast<size_t>(i)]);
        // One line per entry, whatever bytes its name holds.
        std::printf("%12d  %s  %s\n", directory.sizes[i], LocalTime(directory.times[i]).c_str(),
                    ToTerminalEncoding(PrintableName(name), terminal.encoding).c_str());
        total += directory.sizes[i];
        ++count;
    }
    std::printf("%d files, %lld bytes, %s\n", count, total,
                reader.announcesCheckRecord ? "with check record (CRC-32)" : "no check record");
    return 0;
}

// t's summary: the entries tested and their bytes.
void PrintTested(const ArchiveReader& reader, const std::vector<bool>& selected) {
    const ArchiveDirectory& directory = *reader.Directory();
    long long total = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < directory.fileCount; ++i) {
        if (!selected[static_cast<size_t>(i)]) continue;
        total += directory.sizes[i];
        ++count;
    }
    std::printf("OK: %d files, %lld bytes\n", count, total);
}

int Run(int argc, char** argv, const Terminal& terminal) {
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
    std::string password;
    if (!options.passwordFile.empty()) {
        if (!ReadPasswordFile(options.passwordFile, terminal.encoding, password)) return 1;
    } else if (!options.password.empty()) {
#ifdef _WIN32
        password = options.password;  // the arguments are code page 932 already
#else
        if (!FromTerminalEncoding(options.password, terminal.encoding, password)) {
            Complain("the password has no Shift-JIS form");
            return 1;
        }
#endif
    }
    user.presetPassword = password.empty() ? nullptr : password.c_str();

    if (options.command == ToolCommand::create) {
        return CommandExitStatus(CreateCommand(options, terminal, user));
    }
    ArchiveReader reader(user, nullptr);
    OpenedArchive opened;
    PrivateTemp stdinCopy;
    int result = OpenCommandArchive(options, terminal, reader, opened, stdinCopy);
    if (result != 0) return CommandExitStatus(result);
    switch (options.command) {
        case ToolCommand::extract:
            result = ExtractCommand(reader, opened, user);
            break;
        case ToolCommand::compare:
            result = CompareCommand(reader, opened, user, terminal);
            break;
        case ToolCommand::list:
            result = List(reader, opened.selected, terminal);
            break;
        default:
            result = TestCommand(reader, opened, user);
            if (result == 0) PrintTested(reader, opened.selected);
            break;
    }
    return CommandExitStatus(result);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const Terminal terminal = StandardTerminal();
    return RunGuarded(terminal, [&] { return Run(argc, argv, terminal); });
}
