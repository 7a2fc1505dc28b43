/*
 * Moves names between wide text and the code page, and decides which characters survive the trip.
 * The whole-name calls answer yes or no, while both ShownName forms walk character by character,
 * so that one without a faithful form is marked and the rest stays readable. No state is kept
 * between calls.
 */
#include "archive/create/entry_name.h"

#include <cstdio>

namespace {

// The code units of the character at wide[at]: a surrogate pair is one.
size_t CharacterUnits(const WideText& wide, size_t at) {
    // The size is checked before the second unit is read, so a lone surrogate, even at the very
    // end, counts as one.
    bool pair = wide[at] >= 0xD800 && wide[at] <= 0xDBFF && at + 1 < wide.size() &&
                wide[at + 1] >= 0xDC00 && wide[at + 1] <= 0xDFFF;
    return pair ? 2 : 1;
}

unsigned long CodePoint(const WideText& character) {
    if (character.size() == 2) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((character[0] - 0xD800UL) << 10) + (character[1] - 0xDC00UL);
    }
    return character[0];
}

std::string Marked(const WideText& character) {
    // The longest mark, "<U+10FFFF>", takes 11 bytes with its terminator.
    char code[16];
    std::snprintf(code, sizeof code, "<U+%04lX>", CodePoint(character));
    return code;
}

// The faithful form of one character; a "\" has none inside a name.
bool CharacterForm(const WideText& character, std::string& bytes) {
    return character != WideText(1, '\\') && FaithfulCodePageForm(CP_ACP, character, bytes);
}

// The bytes of the character at text[at] by the code page's rule.
size_t CharacterBytes(const std::string& text, size_t at) {
    // A lead byte that ends the text stands alone, so the walk never steps past the end.
    return IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

bool ToWideText(const std::string& text, WideText& wide) {
    return WideFromCodePage(CP_ACP, text, wide);
}

bool IsEntryPath(const std::string& path) {
    return ReadsAsTheFormatReads(CP_ACP, path);
}

bool ToEntryName(const WideText& wide, std::string& name) {
    if (wide.find(static_cast<WCHAR>('\\')) != WideText::npos) return false;
    return FaithfulCodePageForm(CP_ACP, wide, name);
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
        // A "\" parts components here, so it passes unmarked. Bytes that convert to no wide text
        // have no code point to show and stay raw; the conversion comes last, so character is
        // filled whenever Marked is reached.
        if (bytes == "\\" || ReadsAsTheFormatReads(CP_ACP, bytes) ||
            !ToWideText(bytes, character)) {
            shown += bytes;
        } else {
            shown += Marked(character);
        }
        at += bytes.size();
    }
    return shown;
}
