#include "util/code_page_forms.h"

#include "util/path_toolkit.h"
#include "util/utf_forms.h"

namespace {

// The lead bytes of the code page: the system's own rule for the ANSI code
// page, code page 932's otherwise.
bool IsCodePageLeadByte(UINT codePage, unsigned char b) {
    if (codePage == CP_ACP) return IsDBCSLeadByte(b) != FALSE;
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The bytes of the character at text[at] by the code page's rule.
size_t CharacterBytes(UINT codePage, const std::string& text, size_t at) {
    return IsCodePageLeadByte(codePage, static_cast<unsigned char>(text[at])) &&
                   at + 1 < text.size()
               ? 2
               : 1;
}

// Whether the format's rule reads the bytes of one character (one or two
// bytes by the code page's rule) as that character, and it is no "\".
bool KeptWhole(const std::string& bytes) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() == 1) return byte(0) != '\\' && !IsLeadByte(byte(0));
    // A lead byte of the code page that the format takes for a single byte
    // leaves its trail byte standing alone.
    return bytes.size() == 2 && (IsLeadByte(byte(0)) || (byte(1) != '\\' && !IsLeadByte(byte(1))));
}

// The code page form, and whether a default character stood in for some of it.
std::string ToCodePage(UINT codePage, const WideText& wide, bool& substituted) {
    substituted = false;
    if (wide.empty()) return std::string();
    const int length = static_cast<int>(wide.size());
    int size = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        substituted = true;
        return std::string();
    }
    std::string text(static_cast<size_t>(size), '\0');
    BOOL used = FALSE;
    WideCharToMultiByte(codePage, 0, wide.data(), length, text.data(), size, nullptr, &used);
    substituted = used != FALSE;
    return text;
}

}  // namespace

bool WideFromCodePage(UINT codePage, const std::string& text, WideText& wide) {
    wide.clear();
    if (text.empty()) return true;
    const int length = static_cast<int>(text.size());
    int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (size <= 0) return false;
    wide.assign(static_cast<size_t>(size), 0);
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(),
                               size) == size;
}

bool ReadsAsTheFormatReads(UINT codePage, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = CharacterBytes(codePage, text, at);
        if (!(length == 1 && text[at] == '\\') && !KeptWhole(text.substr(at, length))) return false;
        at += length;
    }
    return true;
}

bool FaithfulCodePageForm(UINT codePage, const WideText& wide, std::string& bytes) {
    bool substituted;
    bytes = ToCodePage(codePage, wide, substituted);
    WideText back;
    // A best fit ("〜" to the code of "～") comes back as another character.
    return !substituted && WideFromCodePage(codePage, bytes, back) && back == wide &&
           ReadsAsTheFormatReads(codePage, bytes);
}

bool FromCp932(const std::string& cp932, std::string& utf8) {
    WideText wide;
    utf8.clear();
    if (!WideFromCodePage(932, cp932, wide)) return false;
    if (wide.empty()) return true;
    // Code page 932 gives no lone surrogate, so UTF-8 holds every character.
    const int length = static_cast<int>(wide.size());
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return false;
    utf8.assign(static_cast<size_t>(size), '\0');
    return WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr,
                               nullptr) == size;
}

bool ToCp932Faithful(const std::string& utf8, std::string& cp932) {
    cp932.clear();
    WideText wide;
    // Checked here, so that no system's leniency about surrogate forms counts.
    if (IsValidUtf8(utf8) && WideFromCodePage(CP_UTF8, utf8, wide) &&
        FaithfulCodePageForm(932, wide, cp932)) {
        return true;
    }
    cp932.clear();
    return false;
}
