#include "tool_commands.h"

#include <windows.h>

#include <cstdio>
#include <thread>

#include "api/front_end.h"
#include "archive/create/creation.h"
#include "archive/disk/tree_directories.h"
#include "archive/read/archive_reader.h"
#include "archive/read/entry_comparer.h"
#include "archive/read/extraction.h"
#include "archive/read/test_run.h"
#include "entry_selection.h"
#include "packaged_stub.h"
#include "private_temp.h"
#include "tool_messages.h"
#include "ui/catalogue.h"
#include "ui/terminal_encoding.h"
#include "ui/terminal_interaction.h"
#include "ui/terminal_signals.h"
#include "util/crt_files.h"
#include "util/input_file.h"
#include "util/path_toolkit.h"
#include "util/printable_name.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// A library path as the terminal shows it.
std::string Shown(const std::string& path, const Terminal& terminal) {
    return ToTerminalEncoding(PrintableName(path), terminal.encoding);
}

// An entry's name as l shows it.
std::string ShownName(const std::string& name, const Terminal& terminal) {
    return ToTerminalEncoding(PrintableName(NameWithSlashes(name), Printed::name),
                              terminal.encoding);
}

bool IsAbsolute(const std::string& path) {
    return (!path.empty() && path[0] == '\\') || (path.size() > 1 && path[1] == ':');
}

bool IsSelfOrParent(const std::string& component) {
    return component.empty() || component == "." || component == "..";
}

// The name an absolute input is stored under: its path without the root
// (and drive), as tar stores it. Empty when "." or ".." would leave it
// naming another place than it shows.
std::string AbsoluteInputName(const std::string& path) {
    size_t start = path.size() > 1 && path[1] == ':' ? 2 : 0;
    while (start < path.size() && path[start] == '\\') ++start;
    const std::string name = path.substr(start);
    for (size_t at = 0; at <= name.size();) {
        size_t end = NextSeparator(name, at);
        if (end == std::string::npos) end = name.size();
        const std::string component = name.substr(at, end - at);
        if (IsSelfOrParent(component)) return "";
        at = end + 1;
    }
    return name;
}

// The last component of the directory the path names ("." gives the
// current directory's name).
std::string DirectoryName(const std::string& path) {
    // As long as the full path is: the depth of the current directory
    // never counts against a name.
    const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    std::string text(size, '\0');
    const DWORD length = size ? GetFullPathNameA(path.c_str(), size, text.data(), nullptr) : 0;
    if (length == 0 || length >= size) return "";
    text.resize(length);
    while (text.size() > 1 && EndsWithSeparator(text)) text.pop_back();
    return SplitPath(text).fileName;
}

// One input of c: where it is read, and the name it is stored under (for
// several inputs, below the group; "." and ".." give their contents there).
bool ReadInput(const std::string& typed, const ToolOptions& options, const Terminal& terminal,
               const std::string& base, CreationInput& input, bool several) {
    std::string path;
    if (!ToLibraryPath(typed, terminal, path)) return false;
    const bool directoryOnly = EndsWithSeparator(path);
    while (path.size() > 1 && EndsWithSeparator(path)) path.pop_back();
    const bool absolute = IsAbsolute(path);
    if (!absolute && options.hasDirectory) path = JoinPath(base, path);
    if (directoryOnly && GetFileKind(path.c_str()) != FileKind::directory) {
        Complain(N_("%s: not a directory"), typed);
        return false;
    }
    input.path = path;
    if (absolute) {
        input.name = AbsoluteInputName(path);
        if (input.name.empty()) {
            Complain(N_("%s: an absolute input must name something below the root, without "
                        "\".\" or \"..\""),
                     typed);
            return false;
        }
        return true;
    }
    input.name = SplitPath(path).fileName;
    if (IsSelfOrParent(input.name)) {
        input.name = several ? "" : DirectoryName(path);
        if (!several && input.name.empty()) {
            // Its name comes from the full path, which the current
            // directory's name is part of.
            Complain(CurrentDirectoryTrouble());
            return false;
        }
    }
    return true;
}

}  // namespace

bool ToLibraryPath(const std::string& typed, const Terminal& terminal, std::string& path) {
#ifdef _WIN32
    (void)terminal;
    path = typed;
#else
    // A name must come back as it was typed: a best fit, such as "〜" to the
    // code of "～", would name another file.
    if (!FromTerminalEncoding(typed, terminal.encoding, path) ||
        ToTerminalEncoding(path, terminal.encoding) != typed) {
        Complain(N_("%s: no faithful Shift-JIS form for this name"), typed);
        return false;
    }
#endif
    // Names come with "/" from the shell; the library separates with "\".
    // (No trail byte of code page 932 is a "/".)
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return true;
}

Result CreateCommand(const ToolOptions& options, const Terminal& terminal,
                     TerminalInteraction& user) {
    const bool toStdout = options.archive == "-";
    if (toStdout && isatty(fileno(stdout))) {
        Complain(N_("an archive is not written to a terminal"));
        return Result::failed;
    }
    std::string base;
    if (options.hasDirectory && !ToLibraryPath(options.directory, terminal, base))
        return Result::failed;
    std::string stubPath;
    if (options.hasStub) {
        std::string stub;
        if (options.stub.empty()) {
            stub = DefaultStub();
        } else if (!ToLibraryPath(options.stub, terminal, stub)) {
            return Result::failed;
        }
        if (FindStub(stub, stubPath) != StubSearch::found) {
            Complain(N_("stub %s not found"), Shown(stub, terminal));
            return Result::failed;
        }
    }
    CreationCommand command;
    const bool several = options.operands.size() > 1;
    for (const std::string& typed : options.operands) {
        CreationInput input;
        if (!ReadInput(typed, options, terminal, base, input, several)) return Result::failed;
        command.inputs.push_back(input);
    }

    PrivateTemp temp;
    std::string archive;
    if (toStdout) {
        if (!temp.Make()) {
            Complain(N_("no temporary directory for the archive"));
            return Result::failed;
        }
        archive = temp.File();
    } else if (!ToLibraryPath(options.archive, terminal, archive)) {
        return Result::failed;
    }

    command.archive = archive;
    // Several inputs go below a directory named after the archive.
    if (toStdout) command.group = "archive";
    CreationRequest& request = command.request;
    request.interaction = &user;
    // Standard output sent to a file among the inputs ("> d/new.kq5", where
    // the shell made the file before the scan, or ">> d/f.txt") is refused
    // as a named output there is.
    FileIdentity stdoutFile;
    if (toStdout) {
        request.shownOutput = "-";
        if (GetStreamIdentity(stdout, &stdoutFile)) request.finalOutput = &stdoutFile;
    }
    request.stubPath = options.hasStub ? stubPath.c_str() : nullptr;
    request.passwordMode = options.passwordMode != PasswordMode::none ? options.passwordMode
                           : options.passwordFile.empty()             ? PasswordMode::none
                                                                      : PasswordMode::given;
    request.checkRecord = options.checkRecord;
    request.level = options.level;
    // The tool may use the machine: the cost parse on every core.
    request.parseWorkers = static_cast<int>(std::thread::hardware_concurrency());
    // Nobody may be there to answer: the archive is written, with a notice.
    request.askWhenLarger = false;
    // Times past the 32-bit field are kept at its ends, with a notice
    // (without one where the check record keeps them whole).
    request.keepTimesInRange = true;
#ifndef _WIN32
    // Modes, links and directories, where the tree has them (not with -n).
    request.keepTreeExtras = true;
    request.followLinks = options.followLinks;
#endif

    const Result result = RunCreate(command);
    user.CloseProgress();
    if (result != Result::done || !toStdout) return result;
    UseBinaryMode(stdout);
    if (!CopyFileToStream(archive, stdout)) {
        // A reader that stalls keeps the write waiting until the signal.
        if (CancelRequested()) return Result::cancelled;
        Complain(N_("the archive could not be written to standard output"));
        return Result::failed;
    }
    return Result::done;
}

Result OpenCommandArchive(const ToolOptions& options, const Terminal& terminal,
                          ArchiveReader& reader, OpenedArchive& opened, PrivateTemp& stdinCopy) {
    if (options.archive == "-") {
        if (isatty(fileno(stdin))) {
            Complain(N_("an archive is not read from a terminal"));
            return Result::failed;
        }
        if (!stdinCopy.Make()) {
            Complain(N_("no temporary directory for the archive from standard input"));
            return Result::failed;
        }
        UseBinaryMode(stdin);
        if (!CopyStreamToFile(stdin, stdinCopy.File())) {
            if (CancelRequested()) return Result::cancelled;
            Complain(N_("the archive could not be read from standard input"));
            return Result::failed;
        }
        opened.path = stdinCopy.File();
    } else if (!ToLibraryPath(options.archive, terminal, opened.path)) {
        return Result::failed;
    }
    if (reader.Open(opened.path.c_str()) != Result::done) return Result::failed;
    const ArchiveDirectory& directory = *reader.Directory();

    std::vector<std::string> names = options.operands;
    std::vector<std::string> unmatched;
    std::string typedDirectory;
    bool positional = false;
    if (options.hasDirectory) {
        typedDirectory = options.directory;
    } else if ((options.command == ToolCommand::extract ||
                options.command == ToolCommand::compare) &&
               !names.empty()) {
        // The word after the archive is DIR unless it names entries; "DIR/"
        // always is, as in the library's command line.
        const std::string& first = names.front();
        EntrySelection(std::vector<std::string>{first}, terminal.encoding).Of(directory, unmatched);
        if (!unmatched.empty() || first.back() == '/' || first.back() == '\\') {
            typedDirectory = first;
            positional = true;
            names.erase(names.begin());
        }
    }
    if (!typedDirectory.empty()) {
        std::string dir;
        if (!ToLibraryPath(typedDirectory, terminal, dir)) return Result::failed;
        std::string bare = dir;  // a file named with "/" after it is no directory
        while (bare.size() > 1 && EndsWithSeparator(bare)) bare.pop_back();
        const FileKind kind = GetFileKind(bare.c_str());
        if (kind != FileKind::directory) {
            // A word without "/" could have been a name too: say that it is
            // neither.
            Complain(kind != FileKind::missing ? N_("%s: not a directory")
                     : positional && !EndsWithSeparator(dir)
                         ? N_("%s: no such directory, and no entry of that name")
                         : N_("%s: no such directory"),
                     typedDirectory);
            return Result::failed;
        }
        opened.outputDir = EndsWithSeparator(dir) ? dir : dir + "\\";
    }

    opened.selected = EntrySelection(names, terminal.encoding).Of(directory, unmatched);
    if (!unmatched.empty()) {
        // Nothing is done when a name selects nothing: a typo never
        // extracts the rest.
        for (const std::string& name : unmatched) Complain(N_("%s: not in the archive"), name);
        return Result::failed;
    }
    // Without names nothing is left out: the record's directories come back
    // too, not only those on the way to a file.
    reader.Select(names.empty() ? nullptr : &opened.selected);
    return Result::done;
}

Result ExtractCommand(ArchiveReader& reader, const OpenedArchive& opened, TerminalInteraction& user,
                      const ModeRules& modes) {
    bool compared = false;
    const Result result =
        ExtractArchive(reader, user, opened.outputDir, opened.path.c_str(), compared, modes);
    user.CloseProgress();
    return result;
}

Result CompareCommand(ArchiveReader& reader, const OpenedArchive& opened, TerminalInteraction& user,
                      const Terminal& terminal) {
    // The files compared are read where extraction would write them, under
    // the same rules.
    const TreeExtras* extras = reader.Extras();
    if (CheckEntryPaths(*reader.Directory(), user, opened.outputDir) != Result::done ||
        (extras &&
         CheckExtrasPaths(*reader.Directory(), *extras, user, opened.outputDir) != Result::done)) {
        return Result::failed;
    }
    EntryComparer comparer(user, opened.outputDir, reader.FileCount(), reader.DataSize());
    comparer.askOnDifference = false;
    const Result result = reader.DecodeEntries(opened.path.c_str(), comparer);
    user.CloseProgress();
    if (result != Result::done) return result;
    for (const std::string& name : comparer.differing) {
        std::printf("%s\n", ShownName(name, terminal).c_str());
    }
    return comparer.differing.empty() ? Result::done : Result::failed;
}

Result TestCommand(ArchiveReader& reader, const OpenedArchive& opened, TerminalInteraction& user) {
    const Result result = TestOpenedArchive(reader, opened.path.c_str());
    user.CloseProgress();
    return result;
}
