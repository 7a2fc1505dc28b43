#include "password_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tool_messages.h"
#include "ui/catalogue.h"
#include "ui/terminal_encoding.h"

namespace {

// The password dialog takes at most 255 bytes.
const size_t kLongestPassword = 255;

}  // namespace

bool ReadPasswordFile(const std::string& path, const std::string& encoding, std::string& password) {
    password.clear();
    // The name as typed: the host's own form.
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file) {
        Complain(N_("cannot open the password file %s: %s"), path, std::strerror(errno));
        return false;
    }
    std::string line;
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') line += static_cast<char>(c);
    const bool failed = std::ferror(file) != 0;
    if (file != stdin) std::fclose(file);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (failed || line.empty()) {
        Complain(N_("%s: no password in the password file"), path);
        return false;
    }
    if (!FromTerminalEncoding(line, encoding, password) || password.size() > kLongestPassword) {
        password.clear();
        Complain(N_("%s: the password has no Shift-JIS form of at most 255 bytes"), path);
        return false;
    }
    return true;
}
