// The one-line progress display of the terminal.
#include "ui/progress_line.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, LabelBarCountThenNameWithinTheWidth) {
    const std::string empty = "extracting   0% [....................] 0/2 ";
    const int width = static_cast<int>(empty.size());
    struct Case {
        int percent;
        std::string count;
        std::string name;
        int columns;
        std::string line;
    } cases[] = {
        {0, "0/2", "", 80, empty},
        {0, "", "a", 80, "extracting   0% [....................] a"},
        {45, "1/2", "t1\\sub\\a.txt", 80,
         "extracting  45% [#########...........] 1/2 t1/sub/a.txt"},
        // Out-of-range percentages are held to 0 and 100.
        {-7, "0/2", "", 80, empty},
        {250, "2/2", "", 80, "extracting 100% [####################] 2/2 "},
        // The last column stays free; a two-byte character is never split,
        // nor is a "\" that is its trail byte taken for a separator.
        {0, "0/2", "abcdef", width + 3, empty + "ab"},
        {0, "0/2", "日本", width + 5, empty + "日本"},
        {0, "0/2", "日本", width + 4, empty + "日"},
        {0, "0/2", "日本", width + 2, empty},
        {0, "0/2", "表\\示", 80, empty + "表/示"},
        // Control bytes are escaped, also a lone lead byte and a lone
        // 0x80 (U+0080 in the terminal's encoding); the escape is cut too.
        {0, "0/2", "a\tb\nc", 80, empty + "a\\011b\\012c"},
        {0, "0/2", "\x1b]0;T\x07\r\x7f", 80, empty + "\\033]0;T\\007\\015\\177"},
        {0, "0/2", "\x80\x81\x1b", 80, empty + "\\200\\201\\033"},
        {0, "0/2", "\x1b", width + 2, empty + "\\"},
        // What the terminal cannot show is escaped before the cut, so that
        // the line stays within the width (0x85 0x40 is no character).
        {0, "0/2", "x\x85\x40", 80, empty + "x\\205\\100"},
        {0, "0/2", "x\x85\x40", width + 6, empty + "x\\205"},
        {0, "0/2", "x", 10, empty.substr(0, 9)},
        {0, "0/2", "x", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + std::to_string(c.columns));
        EXPECT_EQ(c.line,
                  FormatProgressLine("extracting", c.percent, c.count, c.name, c.columns, "UTF-8"));
    }
}

}  // namespace
