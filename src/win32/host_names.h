// Conversion between the stand-in's Windows texts (code page 932, "\" as
// separator) and the Linux file system's names (UTF-8, "/").
#pragma once

#include <string>

#include "windows.h"

namespace win32 {

// A Windows path as the host path to hand to the file system. False (and
// ERROR_NO_UNICODE_TRANSLATION set) when the text is not valid code page 932.
bool ToHostPath(const char* windowsPath, std::string& hostPath);

// A host name or path as Windows text: UTF-8 to code page 932, "/" to "\".
// False when the name has no code page 932 form.
bool ToWindowsText(const std::string& hostText, std::string& windowsText);

// A host name as UTF-16. Every byte sequence has a form: a byte that is not
// part of valid UTF-8 becomes the lone surrogate U+DC00 + byte, so no two
// names meet in one.
std::u16string ToWideHostText(const std::string& hostText);
// The inverse; false for a lone surrogate that stands for no byte.
bool FromWideHostText(const std::u16string& wideText, std::string& hostText);

// Whole-text conversion between code page 932 and UTF-8 (iconv names);
// false on anything without a counterpart.
bool ConvertText(const char* to, const char* from, const std::string& in, std::string& out);

// Sets the thread's last error from errno after a failed host call.
void SetLastErrorFromErrno(int error);

// Copies a result text the way the system calls do: the length without the
// NUL when it fits, otherwise the size needed with the NUL.
DWORD ReturnText(const std::string& text, DWORD size, LPSTR buffer);

}  // namespace win32
