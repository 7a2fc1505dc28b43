// Gathering the files of a creation input: names relative to the input's
// directory, depth first, files only, hidden ones included, never looping.
#include "archive/file_list.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/messages.h"
#include "util/number_format.h"
#ifndef _WIN32
#include <unistd.h>

#include "win32/host_names.h"
#endif

namespace {

class FileListTest : public ::testing::Test {
  protected:
    void Make(const std::vector<std::string>& files, const std::vector<std::string>& directories) {
        for (const std::string& d : directories)
            ASSERT_TRUE(CreateDirectoryA((temp / d).c_str(), nullptr));
        for (const std::string& f : files) ASSERT_TRUE(WriteWholeFile(temp / f, f));
    }
    // Natively the stand-in delivers entries sorted; Wine in the host's
    // order, so there the order is not compared.
    static std::vector<std::string> InOrder(std::vector<std::string> names) {
#ifdef _WIN32
        std::sort(names.begin(), names.end());
#endif
        return names;
    }
    TempDirectory temp;
    ScriptedInteraction user;
};

TEST_F(FileListTest, AFileIsItsOwnOnlyName) {
    Make({"docs.txt"}, {});
    FileList list(user, temp.Path());
    ASSERT_EQ(0, list.Gather("docs.txt"));
    EXPECT_EQ(std::vector<std::string>{"docs.txt"}, list.names);
    EXPECT_EQ(temp.Path(), list.baseDir);
}

TEST_F(FileListTest, ATreeGivesItsFilesDepthFirstWithoutEmptyDirectories) {
    Make({"docs\\a.txt", "docs\\.hidden", "docs\\sub\\b.txt", "docs\\sub\\deep\\c.txt",
          "docs\\z.txt"},
         {"docs", "docs\\sub", "docs\\sub\\deep", "docs\\empty"});
    FileList list(user, temp.Path());
    ASSERT_EQ(0, list.Gather("docs"));
    EXPECT_EQ(InOrder({"docs\\.hidden", "docs\\a.txt", "docs\\sub\\b.txt", "docs\\sub\\deep\\c.txt",
                       "docs\\z.txt"}),
              InOrder(list.names));
    EXPECT_TRUE(user.calls.empty());
}

TEST_F(FileListTest, ManyFilesAndAnEmptyDirectory) {
    std::vector<std::string> files, expected;
    for (int i = 0; i < 70; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "many\\f%03d", i);
        files.push_back(name);
    }
    Make(files, {"many", "none"});
    FileList list(user, temp.Path());
    ASSERT_EQ(0, list.Gather("many"));
    EXPECT_EQ(InOrder(files), InOrder(list.names));
    FileList empty(user, temp.Path());
    ASSERT_EQ(0, empty.Gather("none"));
    EXPECT_TRUE(empty.names.empty());
}

// A file whose full name is MAX_PATH bytes or more. Windows makes it only
// through the long form of the name ("\\?\" and the wide call).
bool MakeLongFile(const std::string& path) {
#ifdef _WIN32
    std::wstring wide = L"\\\\?\\" + std::wstring(path.begin(), path.end());
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    return file != INVALID_HANDLE_VALUE && CloseHandle(file);
#else
    return WriteWholeFile(path, "x");
#endif
}

void RemoveLongFile(const std::string& path) {
#ifdef _WIN32
    std::wstring wide = L"\\\\?\\" + std::wstring(path.begin(), path.end());
    DeleteFileW(wide.c_str());
#else
    DeleteFileA(path.c_str());
#endif
}

TEST_F(FileListTest, ANameThatDoesNotFitIsRefusedNeverCut) {
    // Each directory fits; the file below them does not.
    const std::string level(100, 'd');
    Make({}, {"long", "long\\" + level});
    const std::string file = "long\\" + level + "\\" + std::string(150, 'f');
    const std::string full = temp / file;
    ASSERT_GE(full.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_TRUE(MakeLongFile(full));
    FileList list(user, temp.Path());
    EXPECT_EQ(-1, list.Gather("long"));
    EXPECT_EQ(std::vector<std::string>{FormatText(kNameTooLong, full.c_str())},
              user.Texts("warning"));
    RemoveLongFile(full);
}

#ifndef _WIN32
// A link back to an ancestor is not descended (natively: symlink(2)).
TEST_F(FileListTest, ALinkBackUpThePathIsNotFollowed) {
    Make({"loop\\a.txt", "loop\\sub\\b.txt"}, {"loop", "loop\\sub"});
    std::string host;
    ASSERT_TRUE(win32::ToHostPath((temp / "loop\\sub\\back").c_str(), host));
    ASSERT_EQ(0, symlink("..", host.c_str()));
    FileList list(user, temp.Path());
    ASSERT_EQ(0, list.Gather("loop"));
    EXPECT_EQ((std::vector<std::string>{"loop\\a.txt", "loop\\sub\\b.txt"}), list.names);
    EXPECT_TRUE(user.calls.empty());
}
#endif

}  // namespace
