// A password read from a file or a descriptor, so that it is never in the
// process list: the first line, without its line end.
#pragma once

#include <string>

// path "-" is standard input. False after a complaint (unreadable, empty,
// or without a code page 932 form); password is then empty.
bool ReadPasswordFile(const std::string& path, const std::string& encoding, std::string& password);
