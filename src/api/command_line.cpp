#include "api/command_line.h"

#include <windows.h>

#include <cstring>

#include "api/front_end.h"
#include "util/path_toolkit.h"

std::vector<std::string> SplitCommandLine(const char* text) {
    // Byte by byte: no trail byte of code page 932 is a space or a quote.
    std::vector<std::string> tokens;
    const char* at = text ? text : "";
    while (*at) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        const char* start = at;
        if (*at == '"') {
            start = ++at;
            while (*at && !(at[0] == '"' && (at[1] == ' ' || at[1] == '\0'))) ++at;
            tokens.emplace_back(start, at);
            if (*at == '"') ++at;
        } else {
            while (*at && *at != ' ') ++at;
            tokens.emplace_back(start, at);
        }
    }
    return tokens;
}

namespace {

void ReadOption(const std::string& token, CommandLine& line) {
    const char letter = token.size() > 1 ? token[1] : '\0';
    switch (letter) {
        case 'P':
        case 'p':
            line.passwordMode = PasswordModeOfOption(letter);
            line.hasPassword = true;
            line.password = token.substr(2);
            break;
        case 'i':
            line.quiet = true;
            break;
        case 'y':
            line.yes = true;
            break;
        case 's':
            line.hasStub = true;
            line.stub = token.substr(2);
            break;
        case 'n':
            line.checkRecord = false;
            break;
        default:
            // A level's digit; any other option is ignored.
            if (IsLevelOption(letter)) line.level = LevelOfOption(letter);
            break;
    }
}

}  // namespace

CommandLine ReadCommandLine(std::vector<std::string> tokens) {
    CommandLine line;
    line.tokens = std::move(tokens);
    const std::vector<std::string>& t = line.tokens;
    if (t.empty()) return line;
    CommandKind kind = t[0][0] == 'x'   ? CommandKind::extract
                       : t[0][0] == 'c' ? CommandKind::create
                                        : CommandKind::none;
    const int count = static_cast<int>(t.size());
    for (int i = 1; i < count; ++i) {
        if (line.archiveIndex < 0) {
            if (t[i][0] == '-') {
                ReadOption(t[i], line);
            } else {
                line.archiveIndex = i;
            }
        } else if (i == line.archiveIndex + 1 && EndsWithSeparator(t[i])) {
            line.baseDirIndex = i;
        } else {
            line.firstInputIndex = i;
            break;
        }
    }
    if (line.archiveIndex >= 0) line.kind = kind;
    return line;
}
