#include "util/printable_name.h"

#include <windows.h>

#include <cstdio>

namespace {

// Escaped wherever it stands alone: a control, or a byte that code page
// 932 gives no character (Windows maps 0x80 to the C1 control U+0080 and
// 0xA0, 0xFD-0xFF to private-use stand-ins, iconv none of them), so that
// every host shows them alike.
bool IsEscapedAlone(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == 0x80 || byte == 0xA0 || byte >= 0xFD;
}

// The bytes that may follow a lead byte in code page 932; none is a control.
bool IsTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The escape a tab-separated field gives a byte of its own, or null.
const char* FieldEscape(char byte) {
    switch (byte) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        default:
            return nullptr;
    }
}

}  // namespace

size_t PrintedCharacterBytes(const std::string& text, size_t at) {
    return IsDBCSLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                   IsTrailByte(static_cast<unsigned char>(text[at + 1]))
               ? 2
               : 1;
}

std::string OctalEscapes(const char* bytes, size_t count) {
    std::string escapes;
    for (size_t i = 0; i < count; ++i) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(bytes[i]));
        escapes += escape;
    }
    return escapes;
}

std::string PrintableName(const std::string& name, Printed kind) {
    std::string shown;
    shown.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const size_t bytes = PrintedCharacterBytes(name, i);
        const auto byte = static_cast<unsigned char>(name[i]);
        const char* fieldEscape = kind == Printed::tabField ? FieldEscape(name[i]) : nullptr;
        if (bytes == 2) {
            shown.append(name, i, 2);
        } else if (fieldEscape) {
            shown += fieldEscape;
        } else if (byte == '\\' && kind != Printed::text) {
            shown += "\\\\";
        } else if (IsEscapedAlone(byte) || IsDBCSLeadByte(byte)) {
            // A lead byte without its trail byte is escaped too: left as it
            // is, it would take the backslash of the next escape as its
            // trail byte.
            shown += OctalEscapes(&name[i], 1);
        } else {
            shown += static_cast<char>(byte);
        }
        i += bytes;
    }
    return shown;
}
