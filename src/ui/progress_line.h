// The one-line progress display of the terminal: what the run does, how
// far it is, which file of how many, and the file's name.
#pragma once

#include <string>

// "extracting  45% [#########...........] 433/659 lib/libfoo.c" in code
// page 932, at most columns - 1 wide (the last column would wrap). label
// and count are shown as they are (an empty count not at all); the name has "/" between its parts,
// its control bytes and what the terminal's encoding has no form for escaped (PrintableName's
// name, EscapedWithoutForm), and is cut at a character boundary. The percentage is held to 0 to
// 100.
std::string FormatProgressLine(const std::string& label, int percent, const std::string& count,
                               const std::string& name, int columns, const std::string& encoding);
