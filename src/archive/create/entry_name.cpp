#include "archive/create/entry_name.h"

#include <cstdio>

#include "util/path_toolkit.h"

namespace {

// The code units of the character at wide[at]: a surrogate pair is one.
size_t CharacterUnits(const WideText& wide, size_t at) {
    bool pair = wide[at] >= 0xD800 && wide[at] <= 0xDBFF && at + 1 < wide.size() &&
                wide[at + 1] >= 0xDC00 && wide[at + 1] <= 0xDFFF;
    return pair ? 2 : 1;
}

unsigned long CodePoint(const WideText& character) {
    if (character.size() == 2) {
        return 0x10000 + ((character[0] - 0xD800UL) << 10) + (character[1] - 0xDC00UL);
    }
    return character[0];
}

std::string Marked(const WideText& character) {
    char code[16];
    std::snprintf(code, sizeof code, "<U+%04lX>", CodePoint(character));
    return code;
}

// The code page form, and whether a default character stood in for some of it.
std::string ToCodePage(const WideText& wide, bool& substituted) {
    substituted = false;
    if (wide.empty()) return std::string();
    const int length = static_cast<int>(wide.size());
    int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        substituted = true;
        return std::string();
    }
    std::string text(static_cast<size_t>(size), '\0');
    BOOL used = FALSE;
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, text.data(), size, nullptr, &used);
    substituted = used != FALSE;
    return text;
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

bool CharacterForm(const WideText& character, std::string& bytes) {
    bool substituted;
    bytes = ToCodePage(character, substituted);
    WideText back;
    // A best fit ("〜" to the code of "～") comes back as another character.
    return !substituted && ToWideText(bytes, back) && back == character && KeptWhole(bytes);
}

// The bytes of the character at text[at] by the code page's rule.
size_t CharacterBytes(const std::string& text, size_t at) {
    return IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

bool ToWideText(const std::string& text, WideText& wide) {
    wide.clear();
    if (text.empty()) return true;
    const int length = static_cast<int>(text.size());
    int size = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (size <= 0) return false;
    wide.assign(static_cast<size_t>(size), 0);
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(),
                               size) == size;
}

bool IsEntryPath(const std::string& path) {
    for (size_t at = 0; at < path.size();) {
        const size_t length = CharacterBytes(path, at);
        if (!(length == 1 && path[at] == '\\') && !KeptWhole(path.substr(at, length))) return false;
        at += length;
    }
    return true;
}

bool ToEntryName(const WideText& wide, std::string& name) {
    if (wide.find(static_cast<WCHAR>('\\')) != WideText::npos) return false;
    bool substituted;
    name = ToCodePage(wide, substituted);
    WideText back;
    return !substituted && ToWideText(name, back) && back == wide && IsEntryPath(name);
}

std::string ShownName(const WideText& wide) {
    std::string shown;
    for (size_t at = 0; at < wide.size();) {
        const WideText character = wide.substr(at, CharacterUnits(wide, at));
        std::string bytes;
        shown += CharacterForm(character, bytes) ? bytes : Marked(character);
        at += character.size();
    }
    return shown;
}

std::string ShownName(const std::string& path) {
    std::string shown;
    for (size_t at = 0; at < path.size();) {
        const std::string bytes = path.substr(at, CharacterBytes(path, at));
        WideText character;
        if ((bytes == "\\" || KeptWhole(bytes)) || !ToWideText(bytes, character)) {
            shown += bytes;
        } else {
            shown += Marked(character);
        }
        at += bytes.size();
    }
    return shown;
}
