/*
 * Checks how paths and archive names are cut at separators and joined. SplitPath,
 * EndsWithSeparator, NextSeparator and JoinPath treat host paths, NameSeparators and
 * NameWithSlashes archive names. The tables give 0x80 and 0xFA to both groups, which must part
 * them differently.
 */
#include "util/path_toolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two rules part some bytes differently, and each text must be parted
// by its own: 0x80 leads only by the format's rule, 0xFA only by the
// platform's; "表" (0x95 0x5C) has a backslash trail byte by both.
TEST(PathToolkitTest, HostPathsSplitByThePlatformsLeadBytes) {
    // The directory keeps its final backslash, and "/" does not end it here. The extension starts
    // at the last dot of the file name, so ".d" in a directory does not count. In the last case
    // 0xFA takes the dot as its second byte, which leaves no extension.
    struct Case {
        std::string path, directory, fileName, baseName, extension;
    } cases[] = {
        {"", "", "", "", ""},
        {"C:\\dir\\file.tar.gz", "C:\\dir\\", "file.tar.gz", "file.tar", ".gz"},
        {"C:\\dir.d\\file", "C:\\dir.d\\", "file", "file", ""},
        {".profile", "", ".profile", "", ".profile"},
        {"a/b.c", "", "a/b.c", "a/b", ".c"},
        {"C:\\表\\表.txt", "C:\\表\\", "表.txt", "表", ".txt"},
        {"d\\\xFA\\b.c", "d\\", "\xFA\\b.c", "\xFA\\b", ".c"},
        {"d\\\x80\\b.c", "d\\\x80\\", "b.c", "b", ".c"},
        {"d\\\xFA.b", "d\\", "\xFA.b", "\xFA.b", ""},
    };
    for (const Case& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(c.path, parts.full);
        EXPECT_EQ(c.directory, parts.directory) << c.path;
        EXPECT_EQ(c.fileName, parts.fileName) << c.path;
        EXPECT_EQ(c.baseName, parts.baseName) << c.path;
        EXPECT_EQ(c.extension, parts.extension) << c.path;
    }
}

TEST(PathToolkitTest, HostSeparatorsAndJoins) {
    // Unlike SplitPath, these functions count "/" as a separator too.
    struct Case {
        std::string path;
        bool endsWithSeparator;
        size_t firstSeparator;
    } cases[] = {
        {"", false, std::string::npos},
        {"dir\\", true, 3},
        {"dir/", true, 3},
        {"a/b\\c", false, 1},
        {"表", false, std::string::npos},
        {"\xFA\\", false, std::string::npos},
        {"\x80\\", true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.endsWithSeparator, EndsWithSeparator(c.path)) << c.path;
        EXPECT_EQ(c.firstSeparator, NextSeparator(c.path, 0)) << c.path;
    }
    // The search starts at the given byte: the backslash at 1 lies before 2 and is passed over.
    EXPECT_EQ(3u, NextSeparator("a\\b\\c", 2));

    EXPECT_EQ("name", JoinPath("", "name"));
    EXPECT_EQ("dir\\name", JoinPath("dir", "name"));
    EXPECT_EQ("dir\\name", JoinPath("dir\\", "name"));
    // The last byte of 表 equals a backslash, yet a separator must still be added.
    EXPECT_EQ("表\\name", JoinPath("表", "name"));
}

TEST(PathToolkitTest, ArchiveNamesPartedByTheFormatsLeadBytes) {
    struct Case {
        std::string name;
        // Byte offsets, not character counts: after the two bytes of 表 the separator is at 2.
        std::vector<size_t> separators;
        std::string withSlashes;
    } cases[] = {
        {"a.txt", {}, "a.txt"},     {"docs\\sub\\b.txt", {4, 8}, "docs/sub/b.txt"},
        {"表\\表", {2}, "表/表"},   {"\x80\\x", {}, "\x80\\x"},
        {"\xFA\\x", {1}, "\xFA/x"}, {"end\\\x95", {3}, "end/\x95"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.separators, NameSeparators(c.name)) << c.name;
        EXPECT_EQ(c.withSlashes, NameWithSlashes(c.name)) << c.name;
    }
}

TEST(PathToolkitTest, ANameCharacterNeverHoldsANulOrRunsPastTheEnd) {
    const char text[] = "\x95\x5C\x95";
    EXPECT_EQ(2u, NameCharacterBytes(text, text + 3));
    EXPECT_EQ(1u, NameCharacterBytes(text + 2, text + 3)) << "a lead byte at the end";
    const char nul[] = "\x95\0x";
    EXPECT_EQ(1u, NameCharacterBytes(nul, nul + 3)) << "a lead byte before a NUL";
}

}  // namespace
