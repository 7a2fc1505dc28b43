// Conversion between the library's code page 932 text and the encoding of
// the terminal (an iconv name on Linux such as "UTF-8" or "EUC-JP"; on
// Windows "UTF-8" or "CP" and a code page number, such as "CP932").
#pragma once

#include <string>

// For display: a character that cannot be converted is written as the
// escapes of its bytes ("\200", PrintableName's), a lead byte before a byte
// that cannot trail it as one alone, so that a message is never lost and
// texts that differ never show alike.
std::string ToTerminalEncoding(const std::string& text, const std::string& encoding);
// The code page 932 text with each character the encoding has no form for
// written as those escapes already: it is as wide as it will show.
std::string EscapedWithoutForm(const std::string& text, const std::string& encoding);
// For what the user typed: false when any of it has no code page 932 form.
bool FromTerminalEncoding(const std::string& text, const std::string& encoding,
                          std::string& converted);
