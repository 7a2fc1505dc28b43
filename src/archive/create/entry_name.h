// The names that the scan gives the entries of an archive. A directory
// listing names every entry in wide text; the archive stores the code page
// form, which must be faithful: it converts back to the same name, and the
// format's lead-byte rule (IsLeadByte) reads it as the same characters, so
// that no trail byte is taken for a "\" or for the lead byte of a character
// that swallows the "\" after it.
#pragma once

#include <string>

#include "util/code_page_forms.h"

// The code page form of a name from the wide listing; false when some
// character has no faithful form (a "\" included, which would part the name).
bool ToEntryName(const WideText& wide, std::string& name);

// Whether a code page text, such as a name given on the command line, is
// read by the format's rule as the same characters, components parted by
// "\" exactly where the code page's rule parts them.
bool IsEntryPath(const std::string& path);

// The name as a message shows it: each character without a faithful form as
// "<U+301C>" (a lone surrogate by its own value), the rest in the code page.
std::string ShownName(const WideText& wide);
// The same for a code page text.
std::string ShownName(const std::string& path);

// The wide form of a code page text; false when the text is not valid.
bool ToWideText(const std::string& text, WideText& wide);
