#include "util/utf_forms.h"

namespace {

constexpr char16_t kByteUnits = 0xDC00;  // U+DC00 + b stands for the byte b

char16_t ByteUnit(unsigned char b) {
    return static_cast<char16_t>(kByteUnits + b);
}

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool StandsForAByte(char32_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

unsigned char ByteAt(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// The length of the valid UTF-8 sequence at text[at] and its code point; 0
// when none starts there.
size_t DecodeCharacter(std::string_view text, size_t at, char32_t& point) {
    const unsigned char first = ByteAt(text, at);
    const size_t length = first < 0x80                     ? 1
                          : first >= 0xC2 && first <= 0xDF ? 2
                          : first >= 0xE0 && first <= 0xEF ? 3
                          : first >= 0xF0 && first <= 0xF4 ? 4
                                                           : 0;
    if (length == 0 || at + length > text.size()) return 0;
    point = length == 1 ? first : first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((ByteAt(text, at + i) & 0xC0) != 0x80) return 0;
        point = point << 6 | (ByteAt(text, at + i) & 0x3F);
    }
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

// The surrogate whose three-byte form is at text[at], or 0.
char32_t SurrogateForm(std::string_view text, size_t at) {
    if (at + 3 > text.size() || ByteAt(text, at) != 0xED) return 0;
    const unsigned char second = ByteAt(text, at + 1), third = ByteAt(text, at + 2);
    if (second < 0xA0 || second > 0xBF || (third & 0xC0) != 0x80) return 0;
    return 0xD000 | (second & 0x3F) << 6 | (third & 0x3F);
}

void AppendUtf16(char32_t point, std::u16string& text) {
    if (point >= 0x10000) {
        text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
        text += static_cast<char16_t>(point);
    }
}

// The UTF-8 of a code point, or the three-byte form of a surrogate.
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

bool IsValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        char32_t point;
        const size_t length = DecodeCharacter(text, at, point);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string utf16;
    for (size_t at = 0; at < utf8.size();) {
        char32_t point;
        const size_t length = DecodeCharacter(utf8, at, point);
        if (length > 0) {
            AppendUtf16(point, utf16);
            at += length;
            continue;
        }
        const char32_t surrogate = SurrogateForm(utf8, at);
        if (IsHighSurrogate(surrogate)) {
            // The whole run shares one fate: it stays lone only where no low
            // surrogate follows it.
            size_t end = at;
            while (IsHighSurrogate(SurrogateForm(utf8, end))) end += 3;
            const bool kept = end == utf8.size() || DecodeCharacter(utf8, end, point) > 0;
            for (; at < end; at += 3) {
                if (kept) {
                    utf16 += static_cast<char16_t>(SurrogateForm(utf8, at));
                } else {
                    for (size_t i = 0; i < 3; ++i) utf16 += ByteUnit(ByteAt(utf8, at + i));
                }
            }
        } else if (IsLowSurrogate(surrogate) && !StandsForAByte(surrogate)) {
            utf16 += static_cast<char16_t>(surrogate);
            at += 3;
        } else {
            utf16 += ByteUnit(ByteAt(utf8, at));
            ++at;
        }
    }
    return utf16;
}

bool Utf16ToUtf8(std::u16string_view utf16, std::string& utf8) {
    utf8.clear();
    for (size_t at = 0; at < utf16.size(); ++at) {
        const char32_t unit = utf16[at];
        if (IsHighSurrogate(unit) && at + 1 < utf16.size() && IsLowSurrogate(utf16[at + 1])) {
            AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (utf16[++at] - 0xDC00), utf8);
        } else if (StandsForAByte(unit)) {
            utf8 += static_cast<char>(unit - kByteUnits);
        } else {
            AppendUtf8(unit, utf8);  // a lone surrogate as its three-byte form
        }
    }
    // Bytes that stand alone in UTF-16 may read as a character side by side.
    return Utf8ToUtf16(utf8) == utf16;
}
