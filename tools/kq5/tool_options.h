// The kq5 tool's command line: the command, its options and its operands,
// as the user typed them (in the locale's encoding). The tool's grammar is
// its own; KQ5.DLL's command text is read by src/api/command_line.h.
#pragma once

#include <string>
#include <vector>

#include "archive/create/password_mode.h"

enum class ToolCommand { create, extract, list, test, compare, help, version };

struct ToolOptions {
    ToolCommand command = ToolCommand::help;
    bool yes = false;      // -y
    bool quiet = false;    // -i
    bool verbose = false;  // -v: each file's name as it is taken
    bool tabs = false;     // --tsv: l for programs
    // -p or -P (-P for c only), and the text that followed it.
    PasswordMode passwordMode = PasswordMode::none;
    std::string password;
    // --password-file FILE: "-" is standard input.
    std::string passwordFile;
    bool hasStub = false;  // -s, with its text (empty: the default stub)
    std::string stub;
    bool checkRecord = true;   // -n
    bool followLinks = false;  // -h
    bool keepSetId = false;    // --keep-setid: x keeps setuid, setgid and sticky
    int level = 0;             // -0 .. -9
    // -C DIR: where x and d write or look, where c reads its inputs.
    std::string directory;
    bool hasDirectory = false;
    // The archive ("-": standard input, or standard output for c), and what
    // follows it: inputs for c, [DIR] and names for x and d, names for l and t.
    std::string archive;
    std::vector<std::string> operands;
};

// Reads argv. False when it is no command line of the tool: complaint then
// says why (empty when the usage alone says it).
bool ReadToolOptions(int argc, char** argv, ToolOptions& options, std::string& complaint);

// The usage lines and the help that follows them on --help.
extern const char kToolUsage[];
extern const char kToolHelp[];
