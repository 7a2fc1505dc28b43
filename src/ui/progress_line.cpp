#include "ui/progress_line.h"

#include <algorithm>
#include <cstdio>

#include "ui/terminal_encoding.h"
#include "util/path_toolkit.h"
#include "util/printable_name.h"

namespace {

const int kBarWidth = 20;

std::string Bar(int percent) {
    percent = std::clamp(percent, 0, 100);
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    int filled = percent * kBarWidth / 100;
    return std::string(number) + " [" + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(kBarWidth - filled), '.') + "]";
}

}  // namespace

std::string FormatProgressLine(const std::string& label, int percent, const std::string& count,
                               const std::string& name, int columns, const std::string& encoding) {
    std::string line = label + " " + Bar(percent) + " ";
    if (!count.empty()) line += count + " ";
    // In code page 932 a character takes as many columns as it has bytes.
    size_t room = columns > 1 ? static_cast<size_t>(columns - 1) : 0;
    // What the terminal cannot show is escaped before the cut, so that the
    // escapes count in the width.
    const std::string shown =
        EscapedWithoutForm(PrintableName(NameWithSlashes(name), Printed::name), encoding);
    for (size_t i = 0; i < shown.size();) {
        const size_t length = PrintedCharacterBytes(shown, i);
        if (line.size() + length > room) break;
        line.append(shown, i, length);
        i += length;
    }
    if (line.size() > room) line.resize(room);
    return line;
}
