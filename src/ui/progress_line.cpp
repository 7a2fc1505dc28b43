#include "ui/progress_line.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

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
                               const std::string& name, int columns) {
    std::string line = label + " " + Bar(percent) + " ";
    if (!count.empty()) line += count + " ";
    // In code page 932 a character takes as many columns as it has bytes.
    size_t room = columns > 1 ? static_cast<size_t>(columns - 1) : 0;
    const std::string shown = PrintableName(NameWithSlashes(name));
    for (size_t i = 0; i < shown.size();) {
        auto byte = static_cast<unsigned char>(shown[i]);
        size_t length = (IsDBCSLeadByte(byte) && i + 1 < shown.size()) ? 2 : 1;
        if (line.size() + length > room) break;
        line.append(shown, i, length);
        i += length;
    }
    if (line.size() > room) line.resize(room);
    return line;
}
