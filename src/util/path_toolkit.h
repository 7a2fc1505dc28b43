// The path toolkit every layer shares. Text is parted into characters by
// one of two lead-byte rules, and a byte after a lead byte is never taken
// for a separator or a dot:
// - names inside an archive follow the format's rule (IsLeadByte), the
//   same on every host, so that an archive reads alike everywhere;
// - paths on the host follow the platform's rule (CharNextA over code page
//   932), which is how the system itself parts them.
// The host's own form of a path (UTF-8 on Linux) is reached only through
// util/crt_files.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Names inside an archive, by the format's rule.

// (b AND 0xF0) is 0x80, 0x90 or 0xE0.
bool IsLeadByte(unsigned char b);
// Bytes of the character that starts at `at` (before end): two after a lead
// byte, unless the name ends or a NUL follows, which a character never holds.
size_t NameCharacterBytes(const char* at, const char* end);
// Where "\" parts the name into its components.
std::vector<size_t> NameSeparators(const std::string& name);
// The name with "/" between its components, as listings show it.
std::string NameWithSlashes(const std::string& name);

// Paths on the host, by the platform's rule.

struct PathParts {
    std::string full;       // the path itself
    std::string fileName;   // after the last "\", or all of it
    std::string directory;  // up to and including the last "\", or empty
    std::string baseName;   // fileName up to its last ".", or all of it
    std::string extension;  // from the last "." of fileName on, or empty
};
// Only "\" separates here, as in the paths the system hands over.
PathParts SplitPath(const std::string& path);
// The position of the first "\" or "/" at or after from (which must start a
// character), npos when there is none.
size_t NextSeparator(const std::string& path, size_t from);
// Whether the last character is "\" or "/".
bool EndsWithSeparator(const std::string& path);
// prefix + "\" + name, without a second "\" and without one after an empty
// prefix.
std::string JoinPath(const std::string& prefix, const std::string& name);
