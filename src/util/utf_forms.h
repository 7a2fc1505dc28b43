// UTF-8 and UTF-16 forms of the same text, for names that must come back as
// they went: a Linux name is any byte string, a Windows name any sequence of
// UTF-16 units, lone surrogates included. Standard C++ only, so that the
// Linux stand-in and the library share this one implementation.
//
// UTF-8 to UTF-16, from the first byte on:
//  1. valid UTF-8 (as IsValidUtf8 reads it) gives its character, one unit or
//     a surrogate pair;
//  2. ED A0..BF 80..BF, the three-byte form of a surrogate, gives that lone
//     surrogate, except
//     - the forms of U+DC80..U+DCFF (those units stand for single bytes, 3.),
//     - a run of forms of high surrogates (U+D800..U+DBFF) that is followed
//       by anything but valid UTF-8 or the end: it would pair with the low
//       surrogate that follows;
//     the bytes of these go by 3.;
//  3. every other byte b (always 0x80 or above) gives U+DC00 + b.
// UTF-16 to UTF-8, from the first unit on:
//  1. a character (a surrogate pair is one) gives its UTF-8;
//  2. a lone U+DC80..U+DCFF gives the single byte it stands for;
//  3. any other lone surrogate gives its three-byte form.
// So every byte string comes back whole through UTF-16. Every UTF-16 text
// that some byte string gives comes back whole through UTF-8; the others
// (lone U+DC80..U+DCFF whose bytes together read as UTF-8 or as the form of
// a surrogate, such as U+DCC3 U+DCA9, which would be "é") have no form.
#pragma once

#include <string>
#include <string_view>

// Whether the bytes are UTF-8 as the standard defines it: no overlong form,
// no surrogate, nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view text);

// The UTF-16 form of any byte string.
std::u16string Utf8ToUtf16(std::string_view utf8);

// The UTF-8 form of a UTF-16 text; false (and utf8 undefined) when the text
// has none, that is when Utf8ToUtf16 would not give it back.
bool Utf16ToUtf8(std::u16string_view utf16, std::string& utf8);
