#include "util/printable_name.h"

#include <windows.h>

#include <cstdio>

namespace {

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == 0x80;
}

// The bytes that may follow a lead byte in code page 932; none is a control.
bool IsTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

}  // namespace

std::string PrintableName(const std::string& name) {
    std::string shown;
    shown.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        auto byte = static_cast<unsigned char>(name[i]);
        if (IsDBCSLeadByte(byte) && i + 1 < name.size() &&
            IsTrailByte(static_cast<unsigned char>(name[i + 1]))) {
            shown.append(name, i, 2);
            i += 2;
            continue;
        }
        // A lead byte without its trail byte is escaped too: left as it is,
        // it would take the backslash of the next escape as its trail byte.
        if (IsControl(byte) || IsDBCSLeadByte(byte)) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            shown += escape;
        } else {
            shown += static_cast<char>(byte);
        }
        ++i;
    }
    return shown;
}
