// Conversion between code page 932 and UTF-16, through the UTF-8 of the
// host's iconv: the ANSI code page of the stand-in is always 932. UTF-8
// (CP_UTF8) is read strictly and written with U+FFFD for a lone surrogate,
// as Windows does.
#include <cstring>
#include <string>

#include "host_names.h"
#include "util/utf_forms.h"
#include "windows.h"

namespace {

bool IsCodePage932(UINT codePage) {
    return codePage == CP_ACP || codePage == 932;
}

// Copies the result the way both calls do: the count alone for a size of
// 0, otherwise all of it or nothing.
template <typename Unit>
int ReturnUnits(const std::basic_string<Unit>& units, Unit* buffer, int size) {
    const int count = static_cast<int>(units.size());
    if (size == 0) return count;
    if (count > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, units.data(), units.size() * sizeof(Unit));
    return count;
}

bool IsLoneSurrogate(const std::u16string& text, size_t at) {
    const char16_t unit = text[at];
    if (unit >= 0xD800 && unit <= 0xDBFF)
        return at + 1 == text.size() || text[at + 1] < 0xDC00 || text[at + 1] > 0xDFFF;
    return unit >= 0xDC00 && unit <= 0xDFFF &&
           (at == 0 || text[at - 1] < 0xD800 || text[at - 1] > 0xDBFF);
}

// UTF-16 as UTF-8, each lone surrogate as U+FFFD, as Windows does without
// flags.
std::string ToUtf8(std::u16string text) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (IsLoneSurrogate(text, at)) text[at] = 0xFFFD;
    }
    std::string utf8;
    Utf16ToUtf8(text, utf8);  // always has a form now
    return utf8;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                        int wideSize) {
    if (!(IsCodePage932(codePage) || codePage == CP_UTF8) || text == nullptr || length < -1 ||
        wideSize < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags != MB_ERR_INVALID_CHARS) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const std::string in = length < 0 ? std::string(text, std::strlen(text) + 1)
                                      : std::string(text, static_cast<size_t>(length));
    if (codePage == CP_UTF8) {
        if (!IsValidUtf8(in)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        return ReturnUnits(Utf8ToUtf16(in), wide, wideSize);
    }
    std::string utf8;
    if (!win32::ConvertText("UTF-8", "CP932", in, utf8)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return ReturnUnits(Utf8ToUtf16(utf8), wide, wideSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR text, int size,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    const bool utf8Out = codePage == CP_UTF8;
    // For UTF-8 there is no default character, so neither may be given.
    if (!(IsCodePage932(codePage) || utf8Out) || wide == nullptr || length < -1 || size < 0 ||
        (utf8Out && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t count = 0;
    if (length >= 0) {
        count = static_cast<size_t>(length);
    } else {
        while (wide[count] != 0) ++count;
        ++count;  // the NUL
    }
    const std::u16string in(wide, count);
    if (utf8Out) return ReturnUnits(ToUtf8(in), text, size);
    const char* substitute = defaultChar ? defaultChar : "?";
    bool substituted = false;
    std::string out, utf8;
    if (!Utf16ToUtf8(in, utf8) || !win32::ConvertText("CP932", "UTF-8", utf8, out)) {
        // Character by character, so that one without a form costs only itself.
        out.clear();
        for (size_t at = 0; at < count; ++at) {
            const bool pair = in[at] >= 0xD800 && in[at] <= 0xDBFF && at + 1 < count &&
                              in[at + 1] >= 0xDC00 && in[at + 1] <= 0xDFFF;
            const bool lone = !pair && in[at] >= 0xD800 && in[at] <= 0xDFFF;
            std::string converted;
            if (!lone && Utf16ToUtf8(in.substr(at, pair ? 2 : 1), utf8) &&
                win32::ConvertText("CP932", "UTF-8", utf8, converted)) {
                out += converted;
            } else {
                // One for each code unit, as Windows does.
                out += pair ? std::string(substitute) + substitute : std::string(substitute);
                substituted = true;
            }
            if (pair) ++at;
        }
    }
    if (usedDefaultChar) *usedDefaultChar = substituted ? TRUE : FALSE;
    return ReturnUnits(out, text, size);
}
