#include "password_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "tool_messages.h"
#include "ui/catalogue.h"
#include "ui/terminal_encoding.h"
#include "ui/terminal_signals.h"

namespace {

// The password dialog takes at most 255 bytes.
const size_t kLongestPassword = 255;
// A byte of code page 932 takes at most three in the terminal's encoding
// (a half-width katakana in UTF-8); a line longer than that, before its
// '\r', is no password, and what follows it is never read.
const size_t kLongestLine = 3 * kLongestPassword + 1;

enum class LineEnd { complete, tooLong, failed, cancelled };

#ifdef _WIN32

LineEnd ReadFirstLine(std::FILE* file, std::string& line) {
    int c;
    while (!CancelRequested() && (c = std::getc(file)) != EOF) {
        if (c == '\n') return LineEnd::complete;
        if (line.size() == kLongestLine) return LineEnd::tooLong;
        line += static_cast<char>(c);
    }
    if (CancelRequested()) return LineEnd::cancelled;
    return std::ferror(file) ? LineEnd::failed : LineEnd::complete;
}

#else

// A byte at a time, each after the wait: a FIFO or a pipe whose writer
// stalls never keeps a cancel waiting, and nothing after the line is taken
// from standard input.
LineEnd ReadFirstLine(int descriptor, std::string& line) {
    for (;;) {
        if (!WaitForDescriptor(descriptor)) return LineEnd::cancelled;
        char c;
        const ssize_t got = read(descriptor, &c, 1);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got < 0) return LineEnd::failed;
        if (got == 0 || c == '\n') return LineEnd::complete;
        if (line.size() == kLongestLine) return LineEnd::tooLong;
        line += c;
    }
}

#endif

}  // namespace

bool ReadPasswordFile(const std::string& path, const std::string& encoding, std::string& password) {
    password.clear();
    // The name as typed: the host's own form.
#ifdef _WIN32
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    const bool opened = file != nullptr;
#else
    // Without blocking: opening a FIFO would wait for its writer, past any
    // signal; the reads wait where a cancel ends the wait.
    const int descriptor =
        path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool opened = descriptor >= 0;
#endif
    if (!opened) {
        Complain(N_("cannot open the password file %s: %s"), path, std::strerror(errno));
        return false;
    }
    std::string line;
#ifdef _WIN32
    const LineEnd end = ReadFirstLine(file, line);
    if (file != stdin) std::fclose(file);
#else
    const LineEnd end = ReadFirstLine(descriptor, line);
    if (descriptor != STDIN_FILENO) close(descriptor);
#endif
    if (end == LineEnd::cancelled) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end == LineEnd::failed || line.empty()) {
        Complain(N_("%s: no password in the password file"), path);
        return false;
    }
    if (end == LineEnd::tooLong || !FromTerminalEncoding(line, encoding, password) ||
        password.size() > kLongestPassword) {
        password.clear();
        Complain(N_("%s: the password has no Shift-JIS form of at most 255 bytes"), path);
        return false;
    }
    return true;
}
