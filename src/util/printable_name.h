// Names from an archive or a directory as they may be shown: in a message,
// a status line or a listing line.
#pragma once

#include <string>

// What a text is, for what its escapes must keep apart.
enum class Printed {
    // A message or a password: its backslashes are its own.
    text,
    // A name shown with "/" between its parts (NameWithSlashes): a
    // backslash left in it is a byte of a character that does not show
    // whole, written "\\" so that every backslash shown starts an escape.
    name,
    // A name as one field of a tab-separated line: as a name, with a tab
    // as "\t" and a line break as "\n".
    tabField,
};

// The code page 932 text with every control byte written as a backslash and
// three octal digits ("\033", "\012"): bytes below 0x20, 0x7F, and 0x80,
// 0xA0 and 0xFD-0xFF, which are no character of code page 932 (0x80 would
// convert to the C1 control U+0080) when standing alone, and a lead byte
// without its trail byte (before a byte that cannot trail, or at the end),
// which is escaped alone, the next byte shown as itself. A name can then
// neither move the cursor, set a title, nor start a line of its own.
std::string PrintableName(const std::string& name, Printed kind = Printed::text);

// The bytes of the code page 932 character at text[at]: two for a lead byte
// followed by a byte that may trail it, else one.
size_t PrintedCharacterBytes(const std::string& text, size_t at);

// "\ooo" for each byte of bytes.
std::string OctalEscapes(const char* bytes, size_t count);
