// The rules that refuse names of an archive: Linux's and Windows', each on
// every platform, with both lead-byte readings of the name's bytes.
#include "archive/read/name_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NameCheckTest, EachHostsRuleRefusesWhatIsUnsafeThere) {
    struct Case {
        std::string name;
        bool onLinux;
        bool onWindows;
    } cases[] = {
        // Fine everywhere.
        {"docs\\a.txt", false, false},
        {"a..b.txt", false, false},
        {"CONSOLE.txt", false, false},
        {"com0", false, false},
        {"lpt10", false, false},
        {"xnul", false, false},
        {".hidden", false, false},
        {"\x95\x5C\\\x95\x5C.txt", false, false},  // trail bytes 0x5C separate nothing
        {"\x81\\CON", false, false},               // one component: a character, then "CON"
        // Unsafe everywhere: outside the output directory, or no file at all.
        {"", true, true},
        {"\\a", true, true},
        {"/a", true, true},
        {"c:x", true, true},
        {"Z:", true, true},
        {"..", true, true},
        {"a\\..", true, true},
        {"a\\..\\b", true, true},
        {"a\\\\b", true, true},
        {"a\\", true, true},
        // Windows' own: devices, streams, dropped trailing dots and spaces.
        {"12:00 notes.txt", false, true},
        {"a\\c:x", false, true},
        {"aux.c", false, true},
        {"CON", false, true},
        {"dir\\nul", false, true},
        {"com1.tar.gz", false, true},
        {"Lpt9.log ", false, true},
        {"CONIN$", false, true},
        {"conout$.x", false, true},
        {"PRN  .txt", false, true},
        {"a.", false, true},
        {"a \\b", false, true},
        {".", false, true},
        // Where the readings split the bytes differently. The format takes
        // 0x80 for a lead byte, the platform 0xF0-0xFC.
        {"\x80\\CON", false, true},     // the platform sees "CON"
        {"\x80/nul.txt", false, true},  // the "/" is a separator to the platform
        {"\x80\\..\\x", true, true},    // the platform sees ".."
        {"\xFA\\CON", false, true},     // the format sees "CON"
        {"\xFA\\..\\x", true, true},    // the format sees ".."
        {"\xFA\\.", false, true},       // the format sees "."
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.onLinux, IsRefusedOnLinux(c.name));
        EXPECT_EQ(c.onWindows, IsRefusedOnWindows(c.name));
    }
}

TEST(NameCheckTest, TheHostRefusesItsOwnRuleAndNamesWithoutAHostForm) {
    struct Case {
        std::string name;
        bool refused;
    } cases[] = {
        {"docs\\a.txt", false}, {"\x93\xFA\x96\x7B\\\x95\x5C.txt", false},  // 日本\表.txt
        {"a\\..\\b", true},     {"\x81\x20", true},  // a lead byte without its trail byte
        {"a\x82", true},                             // a lead byte at the end
#ifdef _WIN32
        {"aux.c", true},        {"12:00 notes.txt", true},
#else
        {"aux.c", false},       {"12:00 notes.txt", false},
        {"\x80", true},  // no character of Linux's code page 932
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.refused, IsRefusedName(c.name));
    }
}

}  // namespace
