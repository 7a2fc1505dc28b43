// Where an entry lands on disk. The file system splits a path by the
// platform's lead bytes (CharNextA), so the levels of an entry's directory
// are found that way here (NextSeparator), whatever the format's reading of
// the name.
#pragma once

#include <string>

// The length of the name's directory part, its last separator included; 0
// for a name without one.
size_t DirectoryLength(const std::string& name);

// The first level between outputDir (ending with "\", or empty) and the
// entry that is a symbolic link or another reparse point, as outputDir + the
// level; empty when there is none. outputDir itself may be a link. A level
// that does not exist ends the search: nothing deeper exists either.
std::string LinkOnTheWay(const std::string& outputDir, const std::string& name);
