#include "host_names.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>

#include "util/utf_forms.h"
#include "windows.h"

namespace win32 {
namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// Whole-text conversion with iconv; fails on any byte sequence that has no
// counterpart, so a name is never silently changed.
bool ConvertText(const char* to, const char* from, const std::string& in, std::string& out) {
    if (IsAscii(in)) {  // the same bytes in both
        out = in;
        return true;
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(in.size() * 3 + 4, '\0');
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1) || inLeft != 0) return false;
    out.resize(out.size() - outLeft);
    return true;
}

bool ToHostPath(const char* windowsPath, std::string& hostPath) {
    std::string text = windowsPath ? windowsPath : "";
    // Convert first: a code page 932 trail byte may be 0x5C, but no UTF-8
    // sequence contains one, so the separators can be swapped afterwards.
    if (IsAscii(text)) {
        hostPath = text;
    } else if (!ConvertText("UTF-8", "CP932", text, hostPath)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
    return true;
}

bool ToHostPath(LPCWSTR windowsPath, std::string& hostPath) {
    if (!Utf16ToUtf8(windowsPath ? windowsPath : u"", hostPath)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    // In UTF-8 no byte of a character other than "\" is 0x5C.
    std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
    return true;
}

std::u16string ToWideWindowsText(const std::string& hostText) {
    std::string text = hostText;
    std::replace(text.begin(), text.end(), '/', '\\');
    return Utf8ToUtf16(text);
}

bool ToWindowsText(const std::string& hostText, std::string& windowsText) {
    if (IsAscii(hostText)) {
        windowsText = hostText;
    } else if (!ConvertText("CP932", "UTF-8", hostText, windowsText)) {
        return false;
    }
    // Trail bytes of code page 932 start at 0x40, so every 0x2F is a separator.
    std::replace(windowsText.begin(), windowsText.end(), '/', '\\');
    return true;
}

DWORD ReturnText(const std::string& text, DWORD size, LPSTR buffer) {
    if (text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

DWORD ReturnText(const std::u16string& text, DWORD size, LPWSTR buffer) {
    if (text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}

void SetLastErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            SetLastError(ERROR_FILE_NOT_FOUND);
            break;
        case ENOTDIR:
            SetLastError(ERROR_PATH_NOT_FOUND);
            break;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            SetLastError(ERROR_ACCESS_DENIED);
            break;
        case EEXIST:
            SetLastError(ERROR_ALREADY_EXISTS);
            break;
        case ENOTEMPTY:
            SetLastError(ERROR_DIR_NOT_EMPTY);
            break;
        case ENAMETOOLONG:
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            break;
        case EXDEV:
            SetLastError(ERROR_NOT_SAME_DEVICE);
            break;
        case ENOSPC:
            SetLastError(ERROR_DISK_FULL);
            break;
        case ENOMEM:
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            break;
        default:
            SetLastError(ERROR_ACCESS_DENIED);
            break;
    }
}

}  // namespace win32
