#include "archive/path_parts.h"

bool IsLeadByte(unsigned char b) {
    unsigned char high = b & 0xF0;
    return high == 0x80 || high == 0x90 || high == 0xE0;
}

PathParts SplitPath(const std::string& path) {
    PathParts parts;
    parts.full = path;
    size_t nameStart = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(path[i]))) {
            ++i;
        } else if (path[i] == '\\') {
            nameStart = i + 1;
        }
    }
    parts.directory = path.substr(0, nameStart);
    parts.fileName = path.substr(nameStart);
    size_t dot = std::string::npos;
    for (size_t i = 0; i < parts.fileName.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(parts.fileName[i]))) {
            ++i;
        } else if (parts.fileName[i] == '.') {
            dot = i;
        }
    }
    parts.baseName = parts.fileName.substr(0, dot);
    parts.extension = dot == std::string::npos ? std::string() : parts.fileName.substr(dot);
    return parts;
}
