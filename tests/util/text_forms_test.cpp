// UTF-8, UTF-16 and code page 932 forms of names. Natively the code page
// conversions run on the stand-in's MultiByteToWideChar/WideCharToMultiByte,
// under Wine on the real ones, so both must give these results.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "util/code_page_forms.h"
#include "util/utf_forms.h"

namespace {

// Units as hex, so that a failure shows which surrogate came out.
std::string Shown(const std::u16string& units) {
    std::string shown;
    char unit[8];
    for (char16_t u : units) {
        std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(u));
        shown += unit;
    }
    return shown;
}

TEST(TextFormsTest, EveryByteStringComesBackThroughUtf16) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
        bool valid;
    } cases[] = {
        {"plain.txt", u"plain.txt", true},
        {"", u"", true},
        {"caf\xC3\xA9 na\xC3\xAFve \xC3\xBC", u"caf\u00E9 na\u00EFve \u00FC", true},
        {"\xCE\xB1\xCE\xB2\xCE\xB3", u"\u03B1\u03B2\u03B3", true},              // Greek
        {"\xD0\xB4\xD0\xBE\xD0\xBC", u"\u0434\u043E\u043C", true},              // Cyrillic
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", u"\uD55C\uAD6D\uC5B4", true},  // Hangul
        {"\xE7\xAE\x80\xE4\xBD\x93", u"\u7B80\u4F53", true},                    // 简体
        {"\xF0\x9F\x98\x80.txt", u"\xD83D\xDE00.txt", true},                    // emoji: a pair
        {"\xE3\x80\x9C\xEF\xBD\x9E\xE2\x80\x94\xC2\xA5", u"\u301C\uFF5E\u2014\u00A5", true},
        {"\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", u"\uD7FF\uE000\xDBFF\xDFFF", true},
        // Bytes that are not UTF-8 stand for themselves as U+DC00 + byte.
        {"bad\xFF", u"bad\xDCFF", false},
        {"\x80", u"\xDC80", false},
        {"\xC3", u"\xDCC3", false},                                // cut short
        {"\xC3(", u"\xDCC3(", false},                              // no continuation
        {"\xC0\xAF", u"\xDCC0\xDCAF", false},                      // overlong "/"
        {"\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF", false},            // overlong, three bytes
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", false},  // above U+10FFFF
        {"\xF5\x80", u"\xDCF5\xDC80", false},
        // The forms of surrogates give them back, lone.
        {"\xED\xA0\x80", u"\xD800", false},
        {"\xED\xA0\x80"
         "a",
         u"\xD800"
         "a",
         false},
        {"\xED\xB0\x80\xED\xBF\xBF", u"\xDC00\xDFFF", false},
        {"\xED\xA0\x80\xED\xAF\xBF.", u"\xD800\xDBFF.", false},
        // ...but not where they would read as a byte or as a pair.
        {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80", false},
        {"\xED\xA0\xBD\xED\xB8\x80", u"\xDCED\xDCA0\xDCBD\xDE00", false},  // a pair in two forms
        {"\xED\xA0\x80\xED\xA0\x80\xFF", u"\xDCED\xDCA0\xDC80\xDCED\xDCA0\xDC80\xDCFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.utf16));
        EXPECT_EQ(c.valid, IsValidUtf8(c.utf8));
        const std::u16string utf16 = Utf8ToUtf16(c.utf8);
        EXPECT_EQ(Shown(c.utf16), Shown(utf16));
        std::string back = "old";
        EXPECT_TRUE(Utf16ToUtf8(c.utf16, back));
        EXPECT_EQ(std::string(c.utf8), back);
    }
}

TEST(TextFormsTest, Utf16ThatNoByteStringGivesHasNoUtf8Form) {
    const std::u16string cases[] = {
        u"\xDCC3\xDCA9",         // the bytes of "é"
        u"x\xDCED\xDCA0\xDC80",  // the form of U+D800
        u"\xDCF0\xDC9F\xDC98\xDC80",
    };
    for (const std::u16string& utf16 : cases) {
        SCOPED_TRACE(Shown(utf16));
        std::string utf8;
        EXPECT_FALSE(Utf16ToUtf8(utf16, utf8));
    }
    std::string utf8;
    EXPECT_TRUE(
        Utf16ToUtf8(u"\xDCC3"
                    "a\xDCA9",
                    utf8))
        << "apart, each byte stays a byte";
    EXPECT_EQ(
        "\xC3"
        "a\xA9",
        utf8);
}

TEST(TextFormsTest, Cp932FormsAreFaithfulOrNone) {
    struct Case {
        const char* utf8;
        std::optional<std::string> cp932;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"dir\\name.txt", "dir\\name.txt"},                // "\" stays the separator
        {"\xE8\xA1\xA8\xEF\xBD\x9E", "\x95\x5C\x81\x60"},  // 表～
        {"\xEF\xBD\x9Ewave.txt", "\x81\x60wave.txt"},      // U+FF5E
        {"\xE3\x80\x9Cwave.txt", std::nullopt},            // U+301C
        {"\xE2\x80\x95", "\x81\x5C"},                      // U+2015
        {"\xE2\x80\x94.txt", std::nullopt},                // U+2014
        {"\xC2\xA5"
         "100.txt",
         std::nullopt},                                            // ¥
        {"caf\xC3\xA9.txt", std::nullopt},                         // no é
        {"\xCE\xB1\xCE\xB2\xCE\xB3", "\x83\xBF\x83\xC0\x83\xC1"},  // Greek
        {"\xD0\xB4\xD0\xBE\xD0\xBC", "\x84\x74\x84\x80\x84\x7D"},  // Cyrillic
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", std::nullopt},    // Hangul
        {"\xE7\xAE\x80\xE4\xBD\x93", std::nullopt},                // 简体
        {"\xE4\xBD\x93", "\x91\xCC"},                              // 体
        {"\xF0\x9F\x98\x80.txt", std::nullopt},                    // emoji
        {"\xE9\xAB\x99", "\xFB\xFC"},     // 髙: two single bytes to the format, kept
        {"\xE7\xBA\x8A", std::nullopt},   // 纊 0xFA5C: the format reads a "\"
        {"\xE5\x85\xA4x", std::nullopt},  // 兤 0xFA80: the format's lead byte 0x80
        {"bad\xFF", std::nullopt},        // not UTF-8
        {"\xED\xA0\x80", std::nullopt},   // a surrogate's form is not UTF-8
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string cp932 = "old";
        EXPECT_EQ(c.cp932.has_value(), ToCp932Faithful(c.utf8, cp932));
        EXPECT_EQ(c.cp932.value_or(""), cp932);
        if (!c.cp932) continue;
        std::string utf8;
        EXPECT_TRUE(FromCp932(*c.cp932, utf8));
        EXPECT_EQ(std::string(c.utf8), utf8);
    }
}

TEST(TextFormsTest, FromCp932ReadsEveryValidTextAndNoInvalidOne) {
    struct Case {
        std::string cp932;
        std::optional<std::string> utf8;
    } cases[] = {
        {"\xFA\x5C", "\xE7\xBA\x8A"},  // valid, though the format would not read it so
        {"\x81\x5F", "\xEF\xBC\xBC"},  // ＼
        {"\xB1", "\xEF\xBD\xB1"},      // half-width ｱ, a single byte
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\x81\x20", std::nullopt},  // a lead byte without a trail byte
        {"x\x81", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp932);
        std::string utf8 = "old";
        EXPECT_EQ(c.utf8.has_value(), FromCp932(c.cp932, utf8));
        if (c.utf8) {
            EXPECT_EQ(*c.utf8, utf8);
        }
    }
}

}  // namespace
