// Library text (code page 932) as the terminal shows it.
#include "ui/terminal_encoding.h"

#include <gtest/gtest.h>

namespace {

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// A terminal encoding without Japanese.
#ifdef _WIN32
const char kNarrow[] = "CP437";
#else
const char kNarrow[] = "ASCII";
#endif

TEST(TerminalEncoding, WhatDoesNotConvertIsEscapedByteForByte) {
    struct Case {
        const char* name;
        const char* encoding;
        std::string text;
        std::string shown;
    } cases[] = {
        {"extensions convert", "UTF-8", "\xfb\xfc\x8b\xb4.txt \xfa\xb1", Utf8(u8"髙橋.txt 﨑")},
        // The lead byte alone, the slash after it as itself.
        {"lead byte before a slash", "UTF-8", "\x81/../X", "\\201/../X"},
        {"lead byte at the end", "UTF-8", "a\x81", "a\\201"},
        // A pair of lead and trail byte that is no character: both bytes.
        {"unassigned pair", "UTF-8", "x\x85\x40y", "x\\205\\100y"},
        {"no look-alike", kNarrow, "\x82\x60=A", "\\202\\140=A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, ToTerminalEncoding(c.text, c.encoding)) << c.name;
    }
}

TEST(TerminalEncoding, EscapesStayInCodePage932UntilShown) {
    EXPECT_EQ("\\202\\140=A", EscapedWithoutForm("\x82\x60=A", kNarrow));
    EXPECT_EQ("\xfb\xfc\x8b\xb4", EscapedWithoutForm("\xfb\xfc\x8b\xb4", "UTF-8"));
}

#ifndef _WIN32
// 髙 (0xFB 0xFC) has no EUC-JP form, 橋 has; an escape between characters
// of ISO-2022-JP is written in its ASCII shift state.
TEST(TerminalEncoding, EachEncodingEscapesWhatItLacks) {
    EXPECT_EQ("\\373\\374\xb6\xb6", ToTerminalEncoding("\xfb\xfc\x8b\xb4", "EUC-JP"));
    EXPECT_EQ("\\373\\374\x8b\xb4", EscapedWithoutForm("\xfb\xfc\x8b\xb4", "EUC-JP"));
    EXPECT_EQ("\x1b$B66\x1b(B\\373\\374\x1b$B66\x1b(B",
              ToTerminalEncoding("\x8b\xb4\xfb\xfc\x8b\xb4", "ISO-2022-JP"));
}
#endif

}  // namespace
