// A path split into its parts, and the byte walk the archive code uses on
// names: the byte after a lead byte is never a "\" or a ".".
#pragma once

#include <string>

// (b AND 0xF0) is 0x80, 0x90 or 0xE0.
bool IsLeadByte(unsigned char b);

struct PathParts {
    std::string full;       // the path itself
    std::string fileName;   // after the last "\", or all of it
    std::string directory;  // up to and including the last "\", or empty
    std::string baseName;   // fileName up to its last ".", or all of it
    std::string extension;  // from the last "." of fileName on, or empty
};

PathParts SplitPath(const std::string& path);
