#include "archive/name_check.h"

#include "archive/path_parts.h"
#ifndef _WIN32
#include "win32/host_names.h"
#endif

namespace {

// ASCII letters compared without their case; other bytes as they are.
bool SameIgnoringCase(const std::string& text, const char* word) {
    size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        unsigned char a = static_cast<unsigned char>(text[i]);
        unsigned char b = static_cast<unsigned char>(word[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
        if (a != b) return false;
    }
    return i == text.size();
}

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-COM9, LPT1-LPT9 in any case, as
// the part of a component before its first "." with trailing spaces removed:
// Windows opens the device for such a name, whatever follows.
bool IsDeviceName(const std::string& component) {
    std::string stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (SameIgnoringCase(stem, device)) return true;
    }
    if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
    std::string letters = stem.substr(0, 3);
    return SameIgnoringCase(letters, "COM") || SameIgnoringCase(letters, "LPT");
}

bool IsRefusedComponent(const std::string& component) {
    return component == ".." || IsDeviceName(component);
}

}  // namespace

bool IsRefusedName(const std::string& name) {
    if (!name.empty() && name[0] == '\\') return true;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(byte)) {
            ++i;
        } else if (byte == ':') {
            return true;
        } else if (byte == '\\') {
            if (IsRefusedComponent(name.substr(start, i - start))) return true;
            start = i + 1;
        }
    }
    if (IsRefusedComponent(name.substr(start))) return true;
#ifndef _WIN32
    std::string host;
    if (!win32::ToHostPath(name.c_str(), host)) return true;
#endif
    return false;
}
