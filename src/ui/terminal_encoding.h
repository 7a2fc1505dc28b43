// Conversion between the library's code page 932 text and the encoding of
// the terminal (an iconv name on Linux such as "UTF-8" or "EUC-JP"; on
// Windows "UTF-8" or "CP" and a code page number, such as "CP932").
#pragma once

#include <string>

// For display: what cannot be converted becomes "?", so a message is never lost.
std::string ToTerminalEncoding(const std::string& text, const std::string& encoding);
// For what the user typed: false when any of it has no code page 932 form.
bool FromTerminalEncoding(const std::string& text, const std::string& encoding,
                          std::string& converted);
