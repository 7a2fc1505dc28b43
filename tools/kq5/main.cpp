// kq5: the archiver on the command line. The same command line, dispatch and
// drivers as KQ5.DLL, with the terminal in place of the dialogs.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "api/command_line.h"
#include "api/dispatch.h"
#include "api/outcome.h"
#include "archive/archive_reader.h"
#include "packaged_stub.h"
#include "tool_messages.h"
#include "ui/terminal_encoding.h"
#include "ui/terminal_guard.h"
#include "ui/terminal_interaction.h"
#include "ui/terminal_signals.h"
#include "util/path_toolkit.h"
#include "util/printable_name.h"

namespace {

const char kUsage[] =
    "usage: kq5 c [-y] [-i] [-pPASS | -PPASS] [-sSTUB] [-n] [-0..-9] ARCHIVE [BASEDIR/] INPUT...\n"
    "       kq5 x [-y] [-i] [-pPASS] ARCHIVE [DIR/]\n"
    "       kq5 l [-pPASS] ARCHIVE\n"
    "       kq5 t [-pPASS] ARCHIVE\n"
    "       kq5 --help | --version\n";

const char kHelp[] =
    "\n"
    "  c  create ARCHIVE.kq5 (ARCHIVE.exe with -s) from the inputs, read below BASEDIR/\n"
    "  x  extract ARCHIVE into DIR/ (default: the current directory), restoring times;\n"
    "     when files exist, overwrite them or compare the archive with them\n"
    "  l  list the files of ARCHIVE in archive order: size, modification time, name\n"
    "  t  test ARCHIVE: decode everything, write nothing\n"
    "\n"
    "  -y      answer every question with yes\n"
    "  -i      no warnings, notices or progress line (the exit status tells)\n"
    "  -pPASS  password; without -p a protected archive asks on the terminal\n"
    "  -PPASS  (c) protect with a public password made from PASS, and show it\n"
    "  -sSTUB  (c) make a self-extracting file with the stub program STUB\n"
    "          (default kqdec.exe, looked up beside kq5, then on PATH, then in\n"
    "          ../share/kq5/ beside the bin/ of kq5, where its package puts it)\n"
    "  -n      (c) no check record: the archive exactly as older versions wrote\n"
    "          it, without the CRC-32s that let x, t and l find damage\n"
    "  -0..-9  (c) level: -0 (default) the files in listing order, as older versions;\n"
    "          -1 alike files side by side, compressed ones (.gz, .png, ...) apart;\n"
    "          -2 also the stream modes that suit the files (-3 to -9: as -2)\n"
    "\n"
    "A password given with -p or -P is visible to other users of this machine\n"
    "(in the process list). The password protection of the format is a byte XOR\n"
    "of the data with a 4-byte key: an obfuscation, not encryption.\n"
    "\n"
    "Ctrl-C, SIGTERM and SIGHUP cancel: what was being written is removed, an\n"
    "archive of the same name stays as it was, and no file gets its name after.\n"
    "\n"
    "Exit status: 0 success, 1 failure or declined question, 2 usage, 130 cancelled.\n";

const int kCancelledStatus = 130;

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int CommandExitStatus(int result) {
    Outcome outcome = OutcomeOf(result);
    // A question or password left unanswered because of the signal is part
    // of the cancel.
    if (outcome == Outcome::Failed && CancelRequested()) outcome = Outcome::Cancelled;
    return ExitStatus(outcome, kCancelledStatus);
}

// The arguments as the library's code page 932 texts. On Windows they
// already are; on Linux they come in the locale's encoding.
bool ToLibraryText(const std::string& argument, const Terminal& terminal, std::string& text) {
#ifdef _WIN32
    (void)terminal;
    text = argument;
    return true;
#else
    if (!FromTerminalEncoding(argument, terminal.encoding, text)) return false;
    // A name must come back as it was typed: a best fit, such as "〜" to the
    // code of "～", would name another file. (Options are no file names.)
    return argument[0] == '-' || ToTerminalEncoding(text, terminal.encoding) == argument;
#endif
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

int List(ArchiveReader& reader, const CommandLine& line, const Terminal& terminal) {
    const char* archive = line.tokens[static_cast<size_t>(line.archiveIndex)].c_str();
    int result = reader.Open(archive);
    if (result != 0) return result;
    const ArchiveDirectory& directory = *reader.Directory();
    long long total = 0;
    for (int32_t i = 0; i < directory.fileCount; ++i) {
        if (CancelRequested()) return -2;
        const std::string name = NameWithSlashes(directory.names[static_cast<size_t>(i)]);
        // One line per entry, whatever bytes its name holds.
        std::printf("%12d  %s  %s\n", directory.sizes[i], LocalTime(directory.times[i]).c_str(),
                    ToTerminalEncoding(PrintableName(name), terminal.encoding).c_str());
        total += directory.sizes[i];
    }
    std::printf("%d files, %lld bytes, %s\n", directory.fileCount, total,
                reader.announcesCheckRecord ? "with check record (CRC-32)" : "no check record");
    return 0;
}

int Run(int argc, char** argv, const Terminal& terminal) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (command == "--version") {
        std::puts("kq5 0.07");
        return 0;
    }
    if (command != "c" && command != "x" && command != "l" && command != "t") return Usage();

    // The shell has split the arguments already: they are never split again.
    std::vector<std::string> tokens = {command == "c" ? "c" : "x"};
    for (int i = 2; i < argc; ++i) {
        std::string text;
        if (!ToLibraryText(argv[i], terminal, text)) {
            ReportUnconvertibleArgument(argv[i], terminal);
            return 1;
        }
        tokens.push_back(text);
    }
    CommandLine line = ReadCommandLine(tokens);
    if (line.kind == CommandKind::none) return Usage();
    // Names come with "/" from the shell; the library separates with "\".
    // (No trail byte of code page 932 is a "/".)
    for (size_t i = static_cast<size_t>(line.archiveIndex); i < line.tokens.size(); ++i) {
        for (char& c : line.tokens[i]) {
            if (c == '/') c = '\\';
        }
    }
    const bool readOnly = command == "l" || command == "t";
    if (readOnly && (line.firstInputIndex >= 0 || line.baseDirIndex >= 0)) return Usage();

    TerminalInteraction user(terminal);
    user.yesToAll = line.yes;
    user.quiet = line.quiet;
    user.presetPassword = line.hasPassword ? line.password.c_str() : nullptr;
    user.testing = command == "t";
    if (readOnly) {
        ArchiveReader reader(user, nullptr);
        if (command == "l") return CommandExitStatus(List(reader, line, terminal));
        const char* archive = line.tokens[static_cast<size_t>(line.archiveIndex)].c_str();
        int result = reader.Test(archive);
        user.CloseProgress();
        if (result == 0) {
            long long total = reader.totalSize - static_cast<long long>(reader.directorySize);
            std::printf("OK: %d files, %lld bytes\n", reader.fileCount, total);
        }
        return CommandExitStatus(result);
    }
    if (line.kind == CommandKind::create && line.firstInputIndex < 0) return Usage();

    if (line.hasStub && line.stub.empty()) line.stub = DefaultStub();
    PreparedCommand prepared;
    const Preparation preparation = PrepareCommand(line, user, prepared);
    if (preparation != Preparation::Ready) {
        ReportPreparation(preparation, line, terminal);
        return 1;
    }
    int result = DispatchCommand(line, prepared, user, [&] { user.CloseProgress(); });
    return CommandExitStatus(result);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    OpenToolCatalogue();
    const Terminal terminal = StandardTerminal();
    return RunGuarded(terminal, [&] { return Run(argc, argv, terminal); });
}
