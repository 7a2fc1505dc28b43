#include "archive/name_check.h"

#include <windows.h>

#include <vector>

#include "archive/path_parts.h"
#ifndef _WIN32
#include "win32/host_names.h"
#endif

namespace {

using LeadByteRule = bool (*)(unsigned char);

bool FormatLeadByte(unsigned char byte) {
    return IsLeadByte(byte);
}

bool PlatformLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

// The components of the name as the lead bytes of one reading split it: at
// every "\" or "/" that is no trail byte. (The reader has turned the "/" of
// its own reading into "\"; the platform's file calls take both.)
std::vector<std::string> Components(const std::string& name, LeadByteRule isLead) {
    std::vector<std::string> components(1);
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(name[i]);
        if (isLead(byte) && i + 1 < name.size()) {
            components.back().append(name, i, 2);
            ++i;
        } else if (byte == '\\' || byte == '/') {
            components.emplace_back();
        } else {
            components.back() += static_cast<char>(byte);
        }
    }
    return components;
}

// Whether a component of either reading breaks the rule.
template <typename Rule>
bool AnyComponent(const std::string& name, Rule isRefused) {
    for (LeadByteRule reading : {FormatLeadByte, PlatformLeadByte}) {
        for (const std::string& component : Components(name, reading)) {
            if (isRefused(component)) return true;
        }
    }
    return false;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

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

// The part of a component before its first "." with trailing spaces
// removed: Windows opens the device for such a name, whatever follows.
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

bool IsRefusedOnLinuxComponent(const std::string& component) {
    return component.empty() || component == "..";
}

// Windows drops trailing dots and spaces, so "a." and "a " are the file "a".
bool IsRefusedOnWindowsComponent(const std::string& component) {
    return IsRefusedOnLinuxComponent(component) || component.back() == '.' ||
           component.back() == ' ' || IsDeviceName(component);
}

bool HasHostForm(const std::string& name) {
#ifdef _WIN32
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.c_str(), -1, nullptr, 0) != 0;
#else
    std::string host;
    return win32::ToHostPath(name.c_str(), host);
#endif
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
    return refused || !HasHostForm(name);
}
