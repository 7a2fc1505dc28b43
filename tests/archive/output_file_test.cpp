#include "archive/disk/output_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

#include "archive/report/message_parts.h"
#include "test_files.h"
#include "util/output_tree.h"

namespace {

// What stands in the directory once an OutputFile over "out" is gone: the
// target's bytes (an earlier "out" holds "old"), and nothing else.
TEST(OutputFileTest, OnlyACommittedFileTakesItsName) {
    enum class End { committed, closedOnly, leftOpen };
    struct Case {
        const char* label;
        End end;
        const char* expected;  // the bytes of "out" after the file is gone
    };
    const Case cases[] = {
        {"committed", End::committed, "new"},
        {"closed, never committed", End::closedOnly, "old"},
        {"dropped while writing", End::leftOpen, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDirectory temp;
        ASSERT_TRUE(WriteWholeFile(temp / "out", "old"));
        {
            OutputTree tree(temp.Path());
            ASSERT_EQ(OutputTree::Step::entered, tree.Enter("").step);
            OutputFile file;
            ASSERT_TRUE(file.CreateTemporary(tree));
            ASSERT_TRUE(file.Write("new", 3));
            if (c.end != End::leftOpen) {
                ASSERT_TRUE(file.Close());
            }
            if (c.end == End::committed) {
                ASSERT_TRUE(file.Commit("out"));
            }
        }
        EXPECT_EQ(c.expected, ReadWholeFile(temp / "out"));
        EXPECT_EQ(std::vector<std::string>{"out"}, ListDirectory(temp.Path()));
    }
}

// A name the temporary cannot take (a directory's) fails the commit with
// the reason, and the temporary goes all the same.
TEST(OutputFileTest, FailedCommitRemovesTheTemporary) {
    TempDirectory temp;
    ASSERT_TRUE(CreateDirectoryA((temp / "out").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(temp / "out\\inside", "kept"));
    OutputTree tree(temp.Path());
    ASSERT_EQ(OutputTree::Step::entered, tree.Enter("").step);
    OutputFile file;
    ASSERT_TRUE(file.CreateTemporary(tree));
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Close());
    SetLastError(0);
    errno = 0;
    EXPECT_FALSE(file.Commit("out"));
    EXPECT_NE(0, PlatformErrno());
    EXPECT_EQ(std::vector<std::string>{"out"}, ListDirectory(temp.Path()));
    EXPECT_EQ("kept", ReadWholeFile(temp / "out\\inside"));
}

}  // namespace
