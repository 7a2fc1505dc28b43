#include "util/printable_name.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableName, EscapesEveryControlAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::string raw;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "dir\\file.txt", "dir\\file.txt"},
        {"escape sequence", "a\x1b]0;title\x07", "a\\033]0;title\\007"},
        {"line breaks", "x\r\nfake", "x\\015\\012fake"},
        {"delete", "a\x7f", "a\\177"},
        {"lone 0x80 is the C1 control U+0080", "a\x80z", "a\\200z"},
        // Two-byte characters stay whole, also those with a trail byte
        // 0x80 ("÷" is 0x81 0x80) or 0x5C ("表" is 0x95 0x5C).
        {"two-byte characters", "\x81\x80\x95\x5c", "\x81\x80\x95\x5c"},
        {"lead byte before a control", "\x81\x1b", "\\201\\033"},
        {"lead byte at the end", "a\x81", "a\\201"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintableName(c.raw), c.shown) << c.name;
    }
}

}  // namespace
