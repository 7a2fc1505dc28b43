// A password read from a file or a descriptor, so that it is never in the
// process list: the first line, without its line end.
#pragma once

#include <string>

// path "-" is standard input. False after a complaint (unreadable, empty,
// or without a code page 932 form of at most 255 bytes, which a line too
// long for one never has), or without one on a cancel; password is then
// empty. Reads no more than such a line and its end.
bool ReadPasswordFile(const std::string& path, const std::string& encoding, std::string& password);
