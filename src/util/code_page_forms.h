// Code page text and its faithful forms. A name in an archive is code page
// 932 text, and its form is faithful when it converts back to the same
// characters and the format's lead-byte rule (IsLeadByte) reads it as the
// same characters: no trail byte is taken for a "\" or for the lead byte of
// a character that swallows the byte after it. Best fits ("〜" U+301C to the
// code of "～" U+FF5E, "¥" U+00A5 to "\", "—" U+2014 to the code of "―"
// U+2015) come back as other characters, so they have no faithful form.
//
// The conversions take the code page by name; code page 932 is named
// explicitly (never CP_ACP) where the text is an archive's whatever the
// process's ANSI code page.
#pragma once

#include <windows.h>

#include <string>

using WideText = std::basic_string<WCHAR>;

// The wide form of code page text; false when the text is not valid.
bool WideFromCodePage(UINT codePage, const std::string& text, WideText& wide);

// Whether the format's rule parts the code page text into the characters the
// code page's rule parts it into, each a character of its own ("\" between
// components, never inside a character).
bool ReadsAsTheFormatReads(UINT codePage, const std::string& text);

// The faithful code page form of a wide text; false when some character has
// none. A "\" stays the separator between components.
bool FaithfulCodePageForm(UINT codePage, const WideText& wide, std::string& bytes);

// Code page 932 text as UTF-8; false when the text is not valid code page 932.
bool FromCp932(const std::string& cp932, std::string& utf8);

// The faithful code page 932 form of UTF-8 text; false when the text is not
// valid UTF-8 or some character has no faithful form (cp932 is then empty).
bool ToCp932Faithful(const std::string& utf8, std::string& cp932);
