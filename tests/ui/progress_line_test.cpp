// The one-line progress display of the terminal.
#include "ui/progress_line.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, BarsThenStatusWithinTheWidth) {
    const std::string empty = "  0% [....................]   0% [....................] ";
    struct Case {
        int upper, lower;
        std::string status;
        int columns;
        std::string line;
    } cases[] = {
        {0, 0, "", 80, empty},
        {100, 5, "InFile: a.txt (12 byte)", 80,
         "100% [####################]   5% [#...................] InFile: a.txt (12 byte)"},
        // Out-of-range percentages are held to 0 and 100.
        {-7, 250, "", 80, empty.substr(0, 28) + "100% [####################] "},
        // The last column stays free; a two-byte character is never split.
        {0, 0, "abcdef", 59, empty + "ab"},
        {0, 0, "日本", 61, empty + "日本"},
        {0, 0, "日本", 60, empty + "日"},
        {0, 0, "日本", 58, empty},
        // Control bytes are escaped, also a lone lead byte and a lone
        // 0x80 (U+0080 in the terminal's encoding); the escape is cut too.
        {0, 0, "a\tb\nc", 80, empty + "a\\011b\\012c"},
        {0, 0, "\x1b]0;T\x07\r\x7f", 80, empty + "\\033]0;T\\007\\015\\177"},
        {0, 0, "\x80\x81\x1b", 80, empty + "\\200\\201\\033"},
        {0, 0, "\x1b", 58, empty + "\\"},
        {0, 0, "x", 10, empty.substr(0, 9)},
        {0, 0, "x", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + " / " + std::to_string(c.columns));
        EXPECT_EQ(c.line, FormatProgressLine(c.upper, c.lower, c.status, c.columns));
    }
}

}  // namespace
