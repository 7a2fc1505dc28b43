// Names from an archive or a directory as they may be shown: in a message,
// a status line or a listing line.
#pragma once

#include <string>

// The code page 932 text with every control byte written as a backslash and
// three octal digits ("\033", "\012"): bytes below 0x20, 0x7F, and 0x80
// standing alone (it converts to the C1 control U+0080), and a lead byte
// without its trail byte. A name can then neither move the cursor, set a
// title, nor start a line of its own.
std::string PrintableName(const std::string& name);
