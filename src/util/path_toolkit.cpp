#include "util/path_toolkit.h"

#include <windows.h>

bool IsLeadByte(unsigned char b) {
    unsigned char high = b & 0xF0;
    return high == 0x80 || high == 0x90 || high == 0xE0;
}

size_t NameCharacterBytes(const char* at, const char* end) {
    return IsLeadByte(static_cast<unsigned char>(*at)) && at + 1 < end && at[1] != '\0' ? 2 : 1;
}

std::vector<size_t> NameSeparators(const std::string& name) {
    std::vector<size_t> at;
    const char* const start = name.data();
    const char* const end = start + name.size();
    for (const char* walk = start; walk < end; walk += NameCharacterBytes(walk, end)) {
        if (*walk == '\\') at.push_back(static_cast<size_t>(walk - start));
    }
    return at;
}

std::string NameWithSlashes(const std::string& name) {
    std::string shown = name;
    for (size_t at : NameSeparators(name)) shown[at] = '/';
    return shown;
}

PathParts SplitPath(const std::string& path) {
    PathParts parts;
    parts.full = path;
    size_t nameStart = 0;
    size_t dot = std::string::npos;
    const char* const start = path.c_str();
    for (const char* at = start; *at != '\0'; at = CharNextA(at)) {
        if (*at == '\\') {
            nameStart = static_cast<size_t>(at - start) + 1;
            dot = std::string::npos;
        } else if (*at == '.') {
            dot = static_cast<size_t>(at - start);
        }
    }
    parts.directory = path.substr(0, nameStart);
    parts.fileName = path.substr(nameStart);
    parts.baseName =
        dot == std::string::npos ? parts.fileName : path.substr(nameStart, dot - nameStart);
    parts.extension = dot == std::string::npos ? std::string() : path.substr(dot);
    return parts;
}

size_t NextSeparator(const std::string& path, size_t from) {
    const char* const start = path.c_str();
    for (const char* at = start + from; *at != '\0'; at = CharNextA(at)) {
        if (*at == '\\' || *at == '/') return static_cast<size_t>(at - start);
    }
    return std::string::npos;
}

bool EndsWithSeparator(const std::string& path) {
    const char* last = nullptr;
    for (const char* at = path.c_str(); *at != '\0'; at = CharNextA(at)) last = at;
    return last != nullptr && (*last == '\\' || *last == '/');
}

std::string JoinPath(const std::string& prefix, const std::string& name) {
    if (prefix.empty()) return name;
    const char* last = nullptr;
    for (const char* at = prefix.c_str(); *at != '\0'; at = CharNextA(at)) last = at;
    return *last == '\\' ? prefix + name : prefix + "\\" + name;
}
