// Name resolution: GetFullPathNameA/W, SearchPathA and GetModuleFileNameA.
//
// Full paths are texts as GetCurrentDirectoryA shows them: "\" alone is the
// root of the host file system ("\tmp\x" is /tmp/x). A name with a drive
// ("C:...") is taken as absolute already and only normalised. Only "\" can be
// a trail byte of code page 932, so only it needs CharNextA to be told apart;
// "/", ":", ";" and "." are always what they look like.
#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_names.h"
#include "util/utf_forms.h"
#include "windows.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool HasDrive(const char* name) {
    char letter = name[0];
    return ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) && name[1] == ':';
}

// The last component of the name: what follows its last separator (or drive).
const char* LastComponent(const char* name) {
    const char* last = HasDrive(name) ? name + 2 : name;
    for (const char* p = last; *p != '\0';) {
        const char* next = CharNextA(p);
        if (next == p + 1 && IsSeparator(*p)) last = next;
        p = next;
    }
    return last;
}

// How a path text parts into characters, and the current directory in that
// text: code page 932 for the A calls, UTF-8 for the W calls (where every
// byte that looks like a separator is one).
struct TextRule {
    const char* (*next)(const char*);
    bool (*currentDirectory)(std::string&);
};

bool CodePageCurrentDirectory(std::string& text) {
    DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0) return false;
    text.assign(size, '\0');
    DWORD length = GetCurrentDirectoryA(size, text.data());
    if (length == 0 || length >= size) return false;
    text.resize(length);
    return true;
}

bool Utf8CurrentDirectory(std::string& text) {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return false;
    std::u16string wide(size, u'\0');
    DWORD length = GetCurrentDirectoryW(size, wide.data());
    if (length == 0 || length >= size) return false;
    wide.resize(length);
    return Utf16ToUtf8(wide, text);
}

const TextRule kCodePageText = {[](const char* p) -> const char* { return CharNextA(p); },
                                CodePageCurrentDirectory};
const TextRule kUtf8Text = {[](const char* p) { return p + 1; }, Utf8CurrentDirectory};

struct FullName {
    std::string text;
    size_t filePart;  // offset of the last component; npos when it ends with "\"
};

// The full path of the name, resolved as text: the name need not exist.
bool FullPath(const char* name, FullName& full, const TextRule& rule) {
    if (name == nullptr || *name == '\0') {
        SetLastError(name ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string root;
    const char* rest = name;
    if (HasDrive(name)) {
        root = std::string(name, 2) + "\\";
        rest = name + 2;
    } else if (IsSeparator(name[0])) {
        root = "\\";
    } else {
        // Relative: below the current directory, which is a full path.
        std::string current;
        if (!rule.currentDirectory(current)) return false;
        return FullPath((current + "\\" + name).c_str(), full, rule);
    }

    // Split at separators, repeated ones being one. "." stays and ".." goes
    // up, never above the root; then Windows trims the names: one period off
    // a directory's name, every period and space off the last name. Neither
    // byte is ever a trail byte, so trimming bytes off the end is safe.
    std::vector<std::string> parts;
    std::string part;
    bool endsWithSeparator = false;
    auto take = [&](bool last) {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (part != ".") {
            size_t keep = part.size();
            if (last) {
                while (keep > 0 && (part[keep - 1] == '.' || part[keep - 1] == ' ')) --keep;
            } else if (keep > 0 && part[keep - 1] == '.') {
                --keep;
            }
            if (keep > 0) {
                parts.push_back(part.substr(0, keep));
            } else if (last) {
                endsWithSeparator = true;  // "x\..." becomes "x\"
            }
        }
        part.clear();
    };
    for (const char* p = rest; *p != '\0';) {
        const char* next = rule.next(p);
        endsWithSeparator = next == p + 1 && IsSeparator(*p);
        if (endsWithSeparator) {
            take(false);
        } else {
            part.append(p, next);
        }
        p = next;
    }
    take(true);

    full.text = root;
    full.filePart = std::string::npos;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) full.text += '\\';
        full.filePart = full.text.size();
        full.text += parts[i];
    }
    if (endsWithSeparator && !parts.empty()) {
        full.text += '\\';
        full.filePart = std::string::npos;
    }
    return true;
}

// Copies the path as ReturnText does and points filePart into the buffer.
DWORD ReturnPath(const FullName& full, DWORD size, LPSTR buffer, LPSTR* filePart) {
    DWORD result = win32::ReturnText(full.text, size, buffer);
    if (result < size && filePart != nullptr) {
        *filePart = full.filePart == std::string::npos ? nullptr : buffer + full.filePart;
    }
    return result;
}

bool ExecutablePath(std::string& text) {
    char host[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", host, sizeof host);
    if (length < 0 || length == static_cast<ssize_t>(sizeof host)) {
        win32::SetLastErrorFromErrno(length < 0 ? errno : ENAMETOOLONG);
        return false;
    }
    if (!win32::ToWindowsText(std::string(host, length), text)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    return true;
}

// The non-empty items of a list.
std::vector<std::string> Split(const std::string& list, char separator) {
    std::vector<std::string> items;
    for (size_t start = 0; start < list.size();) {
        size_t end = std::min(list.find(separator, start), list.size());
        if (end > start) items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// The default order of Windows: the executable's directory, the current
// directory, then PATH (on Linux ":"-separated host paths).
std::vector<std::string> DefaultSearchPath() {
    std::vector<std::string> directories;
    std::string executable;
    if (ExecutablePath(executable)) {
        directories.push_back(
            executable.substr(0, LastComponent(executable.c_str()) - executable.c_str()));
    }
    directories.push_back(".");
    const char* path = std::getenv("PATH");
    for (const std::string& host : Split(path ? path : "", ':')) {
        std::string text;
        if (win32::ToWindowsText(host, text)) directories.push_back(text);
    }
    return directories;
}

// Windows finds a directory of the name as well as a file.
bool Exists(const std::string& path) {
    std::string host;
    struct stat info;
    return win32::ToHostPath(path.c_str(), host) && stat(host.c_str(), &info) == 0;
}

// Whether the name says where it is: absolute, or below the current
// directory by a leading ".\" or "..\". Any other name, also one with a
// directory part, is looked up in each directory of the search path.
bool NamesItsDirectory(const char* name) {
    if (HasDrive(name) || IsSeparator(name[0])) return true;
    if (name[0] != '.') return false;
    return IsSeparator(name[1]) || (name[1] == '.' && IsSeparator(name[2]));
}

}  // namespace

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart) {
    FullName full;
    if (!FullPath(name, full, kCodePageText)) return 0;
    return ReturnPath(full, size, buffer, filePart);
}

DWORD GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
    std::string utf8;
    FullName full;
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!Utf16ToUtf8(name, utf8)) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    if (!FullPath(utf8.c_str(), full, kUtf8Text)) return 0;
    const std::u16string text = Utf8ToUtf16(full.text);
    DWORD result = win32::ReturnText(text, size, buffer);
    if (result < size && filePart != nullptr) {
        // The units before the last component: it starts after a "\".
        *filePart = full.filePart == std::string::npos
                        ? nullptr
                        : buffer + Utf8ToUtf16(full.text.substr(0, full.filePart)).size();
    }
    return result;
}

DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD size, LPSTR buffer,
                  LPSTR* filePart) {
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = fileName;
    if (extension != nullptr && std::strchr(LastComponent(fileName), '.') == nullptr) {
        name += extension;
    }
    std::vector<std::string> candidates;
    if (NamesItsDirectory(fileName)) {
        candidates.push_back(name);
    } else {
        // A given path is a ";"-separated list, as on Windows.
        for (const std::string& directory : path ? Split(path, ';') : DefaultSearchPath())
            candidates.push_back(directory + "\\" + name);
    }
    for (const std::string& candidate : candidates) {
        FullName full;
        if (FullPath(candidate.c_str(), full, kCodePageText) && Exists(full.text)) {
            return ReturnPath(full, size, buffer, filePart);
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    std::string text;
    if (module != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);  // other modules are not stood in for
        return 0;
    }
    if (!ExecutablePath(text)) return 0;
    if (text.size() < size) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<DWORD>(text.size());
    }
    // As documented: truncated to size - 1 characters and the NUL.
    if (size > 0) {
        std::memcpy(buffer, text.data(), size - 1);
        buffer[size - 1] = '\0';
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}
