#include "tool_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <unistd.h>

#include <climits>
#endif

#include "ui/catalogue.h"
#include "ui/terminal_encoding.h"
#include "util/printable_name.h"

namespace {

void Say(const Terminal& terminal, const std::string& text) {
    const std::string line = "kq5: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), terminal.output);
    std::fflush(terminal.output);
}

// The current directory's trouble in words: gone (the system's reason), or
// a name the library cannot take.
std::string CurrentDirectoryTrouble() {
#ifdef _WIN32
    return Translated(N_("cannot use the current directory"));
#else
    char host[PATH_MAX];
    if (!getcwd(host, sizeof host)) {
        return std::string(Translated(N_("cannot use the current directory"))) + ": " +
               std::strerror(errno);
    }
    // Shown as the system has it: it has no code page 932 form to escape.
    std::string shown;
    for (const char* at = host; *at; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        shown += byte < 0x20 || byte == 0x7f ? '?' : *at;
    }
    char text[PATH_MAX + 256];
    std::snprintf(text, sizeof text,
                  Translated(N_("cannot use the current directory %s: its name has no "
                                "Shift-JIS form; change to another directory")),
                  shown.c_str());
    return text;
#endif
}

}  // namespace

void OpenToolCatalogue() {
#ifndef _WIN32
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return;
    std::string directory(program, static_cast<size_t>(length));
    directory.erase(directory.rfind('/') + 1);
    OpenCatalogue(directory + "../share/locale");
#endif
}

void ReportPreparation(Preparation preparation, const CommandLine& line, const Terminal& terminal) {
    if (preparation == Preparation::StubNotFound) {
        const std::string stub = line.stub.empty() ? "kqdec.exe" : line.stub;
        char text[1024];
        std::snprintf(text, sizeof text, Translated(N_("stub %s not found")),
                      ToTerminalEncoding(PrintableName(stub), terminal.encoding).c_str());
        Say(terminal, text);
    } else if (preparation == Preparation::NoCurrentDirectory) {
        Say(terminal, CurrentDirectoryTrouble());
    }
}

void ReportUnconvertibleArgument(const char* argument, const Terminal& terminal) {
    char text[8192];
    std::snprintf(text, sizeof text, Translated(N_("%s: no faithful Shift-JIS form for this name")),
                  argument);
    Say(terminal, text);
}
