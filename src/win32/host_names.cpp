#include "host_names.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>

#include "windows.h"

namespace win32 {
namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The code point of the valid UTF-8 sequence at text[at], and its length;
// 0 when no valid sequence starts there (overlong forms and surrogates are
// not valid).
size_t DecodeUtf8(const std::string& text, size_t at, char32_t& point) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    size_t length = first < 0x80                     ? 1
                    : first >= 0xC2 && first <= 0xDF ? 2
                    : first >= 0xE0 && first <= 0xEF ? 3
                    : first >= 0xF0 && first <= 0xF4 ? 4
                                                     : 0;
    if (length == 0 || at + length > text.size()) return 0;
    point = length == 1 ? first : first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(i) & 0x3F);
    }
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(char32_t point, std::string& text) {
    if (point < 0x80) {
        text += static_cast<char>(point);
        return;
    }
    const size_t length = point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
    static const unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    char bytes[4];
    for (size_t i = length - 1; i > 0; --i) {
        bytes[i] = static_cast<char>(0x80 | (point & 0x3F));
        point >>= 6;
    }
    bytes[0] = static_cast<char>(leads[length] | point);
    text.append(bytes, length);
}

}  // namespace

std::u16string ToWideHostText(const std::string& hostText) {
    std::u16string wide;
    for (size_t at = 0; at < hostText.size();) {
        char32_t point;
        size_t length = DecodeUtf8(hostText, at, point);
        if (length == 0) {
            wide += static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(hostText[at]));
            ++at;
        } else if (point >= 0x10000) {
            wide += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<char16_t>(point);
        }
        at += length;
    }
    return wide;
}

bool FromWideHostText(const std::u16string& wideText, std::string& hostText) {
    hostText.clear();
    for (size_t at = 0; at < wideText.size(); ++at) {
        const char32_t unit = wideText[at];
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < wideText.size() &&
            wideText[at + 1] >= 0xDC00 && wideText[at + 1] <= 0xDFFF) {
            AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (wideText[++at] - 0xDC00), hostText);
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            hostText += static_cast<char>(unit & 0xFF);  // a byte that is not UTF-8
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return false;
        } else {
            AppendUtf8(unit, hostText);
        }
    }
    return true;
}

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
