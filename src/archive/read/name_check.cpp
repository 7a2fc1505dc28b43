#include "archive/read/name_check.h"

#include <windows.h>

#include <string_view>

#include "util/crt_files.h"
#include "util/path_toolkit.h"

namespace {

using LeadByteRule = bool (*)(unsigned char);

bool FormatLeadByte(unsigned char byte) {
    return IsLeadByte(byte);
}

bool PlatformLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

// Whether a component of either reading breaks the rule. A reading splits
// the name at every "\" or "/" that is no trail byte by its lead bytes. (The
// reader has turned the "/" of its own reading into "\"; the platform's file
// calls take both.)
bool AnyComponent(const std::string& name, bool (*isRefused)(std::string_view component)) {
    for (LeadByteRule isLead : {FormatLeadByte, PlatformLeadByte}) {
        size_t start = 0;
        for (size_t i = 0; i <= name.size(); ++i) {
            if (i == name.size() || name[i] == '\\' || name[i] == '/') {
                if (isRefused(std::string_view(name).substr(start, i - start))) return true;
                start = i + 1;
            } else if (isLead(static_cast<unsigned char>(name[i])) && i + 1 < name.size()) {
                ++i;
            }
        }
    }
    return false;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ASCII letters compared without their case; other bytes as they are.
bool SameIgnoringCase(std::string_view text, const char* word) {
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

// The part of a component before its first "." with trailing spaces
// removed: Windows opens the device for such a name, whatever follows.
bool IsDeviceName(std::string_view component) {
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (SameIgnoringCase(stem, device)) return true;
    }
    if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
    std::string_view letters = stem.substr(0, 3);
    return SameIgnoringCase(letters, "COM") || SameIgnoringCase(letters, "LPT");
}

bool IsRefusedOnLinuxComponent(std::string_view component) {
    return component.empty() || component == "..";
}

// Windows drops trailing dots and spaces, so "a." and "a " are the file "a".
bool IsRefusedOnWindowsComponent(std::string_view component) {
    return IsRefusedOnLinuxComponent(component) || component.back() == '.' ||
           component.back() == ' ' || IsDeviceName(component);
}

}  // namespace

bool IsRefusedOnLinux(const std::string& name) {
    // A first byte is never a trail byte: both readings agree on it.
    if (name.empty() || name[0] == '\\' || name[0] == '/') return true;
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return true;
    return AnyComponent(name, IsRefusedOnLinuxComponent);
}

bool IsRefusedOnWindows(const std::string& name) {
    // Trail bytes start at 0x40: in a name with a host form every ":" byte
    // is a ":" to Windows.
    if (IsRefusedOnLinux(name) || name.find(':') != std::string::npos) return true;
    return AnyComponent(name, IsRefusedOnWindowsComponent);
}

bool IsRefusedName(const std::string& name) {
#ifdef _WIN32
    const bool refused = IsRefusedOnWindows(name);
#else
    const bool refused = IsRefusedOnLinux(name);
#endif
    return refused || !HasHostForm(name.c_str());
}
