// The command text as tokens and their roles.
#include "api/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

TEST(CommandLineTest, SplitsAtSpacesAndHonoursQuotes) {
    struct Case {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"  x  arc.kq5   out\\ ", {"x", "arc.kq5", "out\\"}},
        {"c arc \"my file.txt\"", {"c", "arc", "my file.txt"}},
        {"c arc \"a\"b c\" d", {"c", "arc", "a\"b c", "d"}},  // a quote before a letter is text
        {"c arc \"never closed", {"c", "arc", "never closed"}},
        {"c arc \"\" \"", {"c", "arc", "", ""}},  // empty quoted tokens
        {"c arc un\"quoted", {"c", "arc", "un\"quoted"}},
        {"c\tarc b", {"c\tarc", "b"}},  // a tab is an ordinary character
        {"c arc \\\\server\\x\\\"", {"c", "arc", "\\\\server\\x\\\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.tokens, SplitCommandLine(c.text));
    }
    EXPECT_TRUE(SplitCommandLine(nullptr).empty());
}

TEST(CommandLineTest, GivesTheTokensTheirRoles) {
    using enum PasswordMode;
    struct Case {
        const char* text;
        CommandKind kind;
        int archive, baseDir, firstInput;
        bool yes, quiet;
        PasswordMode passwordMode;
        const char* password;  // nullptr: none given
        const char* stub;      // nullptr: no -s
    } cases[] = {
        {"x -y -i arc.kq5", CommandKind::extract, 3, -1, -1, true, true, none, nullptr, nullptr},
        {"x arc.kq5 -y", CommandKind::extract, 1, -1, 2, false, false, none, nullptr, nullptr},
        {"xa arc.kq5", CommandKind::extract, 1, -1, -1, false, false, none, nullptr, nullptr},
        {"a arc.kq5", CommandKind::none, 1, -1, -1, false, false, none, nullptr, nullptr},
        {"-x arc.kq5", CommandKind::none, 1, -1, -1, false, false, none, nullptr, nullptr},
        {"x", CommandKind::none, -1, -1, -1, false, false, none, nullptr, nullptr},
        {"x -y -i", CommandKind::none, -1, -1, -1, true, true, none, nullptr, nullptr},
        {"x arc.kq5 out\\", CommandKind::extract, 1, 2, -1, false, false, none, nullptr, nullptr},
        {"x arc.kq5 out", CommandKind::extract, 1, -1, 2, false, false, none, nullptr, nullptr},
        {"c arc work/ a b/", CommandKind::create, 1, 2, 3, false, false, none, nullptr, nullptr},
        {"c arc a\\ b\\", CommandKind::create, 1, 2, 3, false, false, none, nullptr, nullptr},
        // 0x95 0x5C is one character: its trail byte is no separator.
        {"c arc \x95\x5C f", CommandKind::create, 1, -1, 2, false, false, none, nullptr, nullptr},
        {"c arc \x95\x5C\\ f", CommandKind::create, 1, 2, 3, false, false, none, nullptr, nullptr},
        {"c -p arc f", CommandKind::create, 2, -1, 3, false, false, given, "", nullptr},
        {"c -psecret -Ppublic arc f", CommandKind::create, 3, -1, 4, false, false, publicDerived,
         "public", nullptr},
        {"c -P -pagain arc f", CommandKind::create, 3, -1, 4, false, false, given, "again",
         nullptr},
        {"c -sone.exe -stwo.exe arc f", CommandKind::create, 3, -1, 4, false, false, none, nullptr,
         "two.exe"},
        {"c -s arc f", CommandKind::create, 2, -1, 3, false, false, none, nullptr, ""},
        {"c -yes -iq -z -  arc f", CommandKind::create, 5, -1, 6, true, true, none, nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CommandLine line = ReadCommandLine(SplitCommandLine(c.text));
        EXPECT_EQ(c.kind, line.kind);
        EXPECT_EQ(c.archive, line.archiveIndex);
        EXPECT_EQ(c.baseDir, line.baseDirIndex);
        EXPECT_EQ(c.firstInput, line.firstInputIndex);
        EXPECT_EQ(c.yes, line.yes);
        EXPECT_EQ(c.quiet, line.quiet);
        EXPECT_EQ(c.passwordMode, line.passwordMode);
        EXPECT_EQ(c.password != nullptr, line.hasPassword);
        if (c.password) {
            EXPECT_EQ(c.password, line.password);
        }
        EXPECT_EQ(c.stub != nullptr, line.hasStub);
        if (c.stub) {
            EXPECT_EQ(c.stub, line.stub);
        }
        EXPECT_TRUE(line.checkRecord);
    }
}

TEST(CommandLineTest, DashNLeavesTheCheckRecordOut) {
    struct Case {
        const char* text;
        bool checkRecord;
    } cases[] = {
        {"c arc f", true},    {"c -n arc f", false}, {"c -nothing -y arc f", false},
        {"c arc -n f", true},  // after the archive name it is an input
        {"c -N arc f", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.checkRecord, ReadCommandLine(SplitCommandLine(c.text)).checkRecord) << c.text;
    }
}

TEST(CommandLineTest, DashDigitSetsTheLevel) {
    struct Case {
        const char* text;
        int level;
    } cases[] = {
        {"c arc f", 0},
        {"c -0 arc f", 0},
        {"c -1 arc f", 1},
        {"c -2 -y arc f", 2},
        {"c -9 arc f", 9},
        {"c -1 -5 arc f", 5},  // the last one wins
        {"c -37 arc f", 3},    // what follows the digit is ignored, as for -y
        {"c -y -2 -n -i arc f", 2},
        {"c arc -2 f", 0},  // after the archive name it is an input
        {"x -2 arc", 2},    // read, though only creation uses it
    };
    for (const Case& c : cases) {
        CommandLine line = ReadCommandLine(SplitCommandLine(c.text));
        EXPECT_EQ(c.level, line.level) << c.text;
        EXPECT_NE(CommandKind::none, line.kind) << c.text;
    }
    // The other options are read as before beside it.
    CommandLine line = ReadCommandLine(SplitCommandLine("c -y -2 -n -i arc f"));
    EXPECT_TRUE(line.yes);
    EXPECT_TRUE(line.quiet);
    EXPECT_FALSE(line.checkRecord);
    EXPECT_EQ(5, line.archiveIndex);
}

}  // namespace
