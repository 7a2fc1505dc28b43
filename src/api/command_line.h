// The command text of Kq5 (or the arguments of the kq5 tool) as tokens with
// their roles: command, options, archive name, base directory, inputs.
#pragma once

#include <string>
#include <vector>

#include "archive/create/password_mode.h"

// Splits at spaces only; a token that begins with a double quote runs to the
// first double quote followed by a space or the end of the text.
std::vector<std::string> SplitCommandLine(const char* text);

enum class CommandKind { none, extract, create };

struct CommandLine {
    CommandKind kind = CommandKind::none;  // none: not recognised
    std::vector<std::string> tokens;
    int archiveIndex = -1;
    int baseDirIndex = -1;
    int firstInputIndex = -1;                        // every token from here on is an input
    bool yes = false;                                // -y
    bool quiet = false;                              // -i
    PasswordMode passwordMode = PasswordMode::none;  // -p, -P
    bool hasPassword = false;
    std::string password;  // the rest of the last -p or -P token
    bool hasStub = false;
    std::string stub;  // the rest of the last -s token
    // -n: create without the check record, exactly as the format's first
    // writers did (extraction ignores it).
    bool checkRecord = true;
    // -0 to -9: the compression level of a create (creation.h); 0 writes
    // exactly as before levels existed.
    int level = 0;
};

// Gives the tokens their roles. Options come before the archive name; the
// token right after it is the base directory when it ends with "\" or "/".
CommandLine ReadCommandLine(std::vector<std::string> tokens);
