// Conversion between the stand-in's Windows texts (code page 932 or UTF-16,
// "\" as separator) and the Linux file system's names (UTF-8, "/").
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

// A wide Windows path as the host path, by the rule of util/utf_forms.h (a
// host name that is not UTF-8 is reached through the units that stand for
// its bytes). False (and ERROR_INVALID_NAME set) for a text that no host
// name gives.
bool ToHostPath(LPCWSTR windowsPath, std::string& hostPath);

// A host name or path as wide Windows text: "/" to "\", then UTF-16. Every
// byte string has a form.
std::u16string ToWideWindowsText(const std::string& hostText);

// Whole-text conversion between code page 932 and UTF-8 (iconv names);
// false on anything without a counterpart.
bool ConvertText(const char* to, const char* from, const std::string& in, std::string& out);

// Sets the thread's last error from errno after a failed host call.
void SetLastErrorFromErrno(int error);

// Copies a result text the way the system calls do: the length without the
// NUL when it fits, otherwise the size needed with the NUL.
DWORD ReturnText(const std::string& text, DWORD size, LPSTR buffer);
DWORD ReturnText(const std::u16string& text, DWORD size, LPWSTR buffer);

}  // namespace win32
