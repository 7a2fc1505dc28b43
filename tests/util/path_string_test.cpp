#include "util/path_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// "表" is 0x95 0x5C in code page 932: its trail byte is a backslash.
const char* const kanjiWithBackslashTrail = "表";

TEST(PathStringTest, CodePageOfTheLiteralsIs932) {
    EXPECT_STREQ("\x95\x5C", kanjiWithBackslashTrail);
}

TEST(PathStringTest, SetTrailingSeparator) {
    struct Case {
        const char* text;
        bool add;
        const char* expected;
    } cases[] = {
        {"", true, "\\"},
        {"", false, ""},
        {"C:\\dir\\", false, "C:\\dir"},
        {"C:\\dir\\\\", false, "C:\\dir\\"},
        {"C:\\dir/", true, "C:\\dir/"},
        {"C:\\dir/", false, "C:\\dir"},
        {"C:\\dir", true, "C:\\dir\\"},
        {"C:\\dir", false, "C:\\dir"},
        {"C:\\表", true, "C:\\表\\"},
        {"C:\\表", false, "C:\\表"},
    };
    for (const Case& c : cases) {
        PathString path(c.text);
        path.SetTrailingSeparator(c.add);
        EXPECT_STREQ(c.expected, path.Text()) << "'" << c.text << "' add=" << c.add;
    }
}

TEST(PathStringTest, SplitIntoDirectoryNameAndExtension) {
    struct Case {
        const char* text;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"C:\\dir\\file.tar.gz", "C:\\dir", "file.tar", "gz"},
        {"file", "", "file", ""},
        {"C:\\dir.d\\file", "C:\\dir.d", "file", ""},
        {".profile", "", "", "profile"},
        {"C:\\x.kq5", "C:", "x", "kq5"},
        {"a/b.c", "", "a/b", "c"},
        {"C:\\表\\ソ.txt", "C:\\表", "ソ", "txt"},
        {"表.kq5", "", "表", "kq5"},
    };
    for (const Case& c : cases) {
        PathString path(c.text), directory, name, extension;
        EXPECT_EQ(&extension, &path.Split(directory, name, extension));
        EXPECT_STREQ(c.directory, directory.Text()) << c.text;
        EXPECT_STREQ(c.name, name.Text()) << c.text;
        EXPECT_STREQ(c.extension, extension.Text()) << c.text;
        EXPECT_STREQ(c.text, path.Text()) << "the source stays as it was";
    }
}

TEST(PathStringTest, SplitIntoOneSharedDestinationKeepsTheLastPart) {
    PathString path("C:\\dir\\file.txt"), scratch;
    path.Split(scratch, scratch, scratch);
    EXPECT_STREQ("txt", scratch.Text());
}

TEST(PathStringTest, SplitIntoTheSourceItself) {
    PathString path("C:\\dir\\file.txt"), directory, name;
    path.Split(directory, name, path);
    EXPECT_STREQ("C:\\dir", directory.Text());
    EXPECT_STREQ("file", name.Text());
    EXPECT_STREQ("txt", path.Text());
}

TEST(PathStringTest, GetLastComponent) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"C:\\dir\\", ""}, {"a/b", "a/b"}, {"C:\\dir\\file", "file"},
        {"file", "file"},  {"\\表", "表"}, {"表\\x", "x"},
    };
    for (const Case& c : cases) {
        PathString path(c.text), last;
        EXPECT_EQ(&last, &path.GetLastComponent(last));
        EXPECT_STREQ(c.expected, last.Text()) << c.text;
    }
}

TEST(PathStringTest, CapacityStartsAt260AndCopiesKeepIt) {
    EXPECT_EQ(260, PathString().Capacity());
    EXPECT_EQ(260, PathString("short").Capacity());
    std::string longText(300, 'a');
    EXPECT_EQ(301, PathString(longText.c_str()).Capacity());

    PathString grown(longText.c_str());
    grown.Assign("x");
    PathString copy(grown);
    EXPECT_EQ(301, copy.Capacity()) << "the buffer never shrinks and copies keep its size";
    EXPECT_STREQ("x", copy.Text());
}

TEST(PathStringTest, GrowthIsExactForAssignAndAppendAndDoublesForAppendChar) {
    PathString path(std::string(259, 'a').c_str());
    EXPECT_EQ(260, path.Capacity());
    path.AppendChar('b');
    EXPECT_EQ(518, path.Capacity());
    EXPECT_EQ(std::string(259, 'a') + "b", path.Text());

    PathString appended(std::string(200, 'a').c_str());
    appended.Append(std::string(100, 'b').c_str());
    EXPECT_EQ(301, appended.Capacity());
    EXPECT_EQ(std::string(200, 'a') + std::string(100, 'b'), appended.Text());

    PathString assigned;
    assigned.Assign(std::string(400, 'c').c_str());
    EXPECT_EQ(401, assigned.Capacity());
}

TEST(PathStringTest, AppendAndAssignOfTheObjectsOwnText) {
    PathString path(std::string(200, 'a').c_str());
    path.Append(path.Text());  // grows while appending its own old buffer
    EXPECT_EQ(std::string(400, 'a'), path.Text());

    PathString tail("C:\\dir\\file");
    tail.Assign(tail.Text() + 7);
    EXPECT_STREQ("file", tail.Text());

    PathString self("same");
    self.Assign(self);
    EXPECT_STREQ("same", self.Text());
}

TEST(PathStringTest, CopyToCutsAtTheLimit) {
    PathString path(std::string(300, 'x').c_str());
    char buffer[400];
    std::memset(buffer, '#', sizeof buffer);
    path.CopyTo(buffer, 260);
    EXPECT_EQ(std::string(259, 'x'), buffer);

    path.CopyTo(buffer, -1);
    EXPECT_EQ(std::string(300, 'x'), buffer);

    PathString small("abc");
    std::memset(buffer, '#', sizeof buffer);
    small.CopyTo(buffer, 1000);  // limited by the capacity, not past it
    EXPECT_STREQ("abc", buffer);
}

}  // namespace
