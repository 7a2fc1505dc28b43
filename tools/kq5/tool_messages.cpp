/*
 * Words the tool's messages through the catalogue and writes them to standard error, with helpers
 * that find the catalogue and explain an unusable current directory.
 */
#include "tool_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <unistd.h>

#include <climits>
#endif

#include "ui/catalogue.h"
#include "ui/terminal_wording.h"

std::string Worded(const char* english, const std::string& first, const std::string& second) {
    return Filled(Translated(english), {first, second});
}

void Complain(const std::string& text) {
    // The line is put together first and written as plain bytes, so a "%" in text is never taken
    // for a format.
    const std::string line = "kq5: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string CurrentDirectoryTrouble() {
#ifdef _WIN32
    return Translated(N_("cannot use the current directory"));
#else
    char host[PATH_MAX];
    if (!getcwd(host, sizeof host)) {
        return Worded(N_("cannot use the current directory: %s"), std::strerror(errno));
    }
    // Shown as the system has it: it has no code page 932 form to escape.
    std::string shown;
    for (const char* at = host; *at; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        // Control bytes become "?" so that a name cannot steer the terminal; bytes from 0x80 up
        // pass unchanged.
        shown += byte < 0x20 || byte == 0x7f ? '?' : *at;
    }
    return Worded(N_("cannot use the current directory %s: its name has no "
                     "Shift-JIS form; change to another directory"),
                  shown);
#endif
}

void OpenToolCatalogue() {
#ifndef _WIN32
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return;
    std::string directory(program, static_cast<size_t>(length));
    // Keeps the last slash: "/usr/bin/kq5" becomes "/usr/bin/", and the catalogue is sought in
    // "/usr/bin/../share/locale".
    directory.erase(directory.rfind('/') + 1);
    OpenCatalogue(directory + "../share/locale");
#endif
}
