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
        // 0x80 ("÷" is 0x81 0x80) or 0x5C ("表" is 0x95 0x5C), and the
        // extensions ("髙" 0xFB 0xFC, "﨑" 0xFA 0xB1).
        {"two-byte characters", "\x81\x80\x95\x5c\xfb\xfc\xfa\xb1",
         "\x81\x80\x95\x5c\xfb\xfc\xfa\xb1"},
        {"lead byte before a control", "\x81\x1b", "\\201\\033"},
        {"lead byte at the end", "a\x81", "a\\201"},
        // A lead byte before a byte that cannot trail stands alone; that
        // byte is shown as itself, not taken with it.
        {"lead byte before a slash", "\x81/../../X", "\\201/../../X"},
        {"lead byte before NUL", std::string("\x81\0z", 3), "\\201\\000z"},
        {"lead byte before 0x7F", "\x81\x7f", "\\201\\177"},
        {"lead byte before a space", "\xe0 ", "\\340 "},
        // Bytes that code page 932 gives no character, alone.
        {"no character", "x\xa0y\xfd\xfe\xff", "x\\240y\\375\\376\\377"},
        {"half-width katakana stay", "\xb1\xdf", "\xb1\xdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintableName(c.raw), c.shown) << c.name;
    }
}

// What a backslash, a tab and a line break become in each kind of text.
TEST(PrintableName, EachKindKeepsItsEscapesApart) {
    struct Case {
        const char* name;
        Printed kind;
        std::string raw;
        std::string shown;
    };
    const Case cases[] = {
        // A message or a password keeps its own backslashes.
        {"text: backslash", Printed::text, "C:\\a\\101", "C:\\a\\101"},
        {"text: tab", Printed::text, "a\tb", "a\\011b"},
        // In a name a backslash left over (after 0x80, which starts no
        // character) could pass for an escape: 0x80 "\101" is not 0x80 "A".
        {"name: backslash", Printed::name, "\x80\\101", "\\200\\\\101"},
        {"name: trail byte 0x5C", Printed::name, "\x95\\", "\x95\\"},
        {"name: tab", Printed::name, "a\tb\nc", "a\\011b\\012c"},
        {"field: tab and line break", Printed::tabField, "a\tb\nc", "a\\tb\\nc"},
        {"field: backslash", Printed::tabField, "\x80\\t", "\\200\\\\t"},
        {"field: other controls", Printed::tabField, "a\rb\x1b", "a\\015b\\033"},
        {"field: lead byte before a tab", Printed::tabField, "\x81\t", "\\201\\t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintableName(c.raw, c.kind), c.shown) << c.name;
    }
}

}  // namespace
