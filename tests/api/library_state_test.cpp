#include "api/library_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "test_files.h"
#include "util/file_system.h"
#ifndef _WIN32
#include "host_names.h"
#endif

namespace {

// Points the system's temporary directory somewhere else for one test.
class TemporaryDirectoryOverride {
  public:
    explicit TemporaryDirectoryOverride(const std::string& path) {
        char previous[MAX_PATH];
        GetTempPathA(MAX_PATH, previous);
        saved = previous;
        Set(path);
    }
    ~TemporaryDirectoryOverride() { Set(saved); }

  private:
    static void Set(const std::string& path) {
#ifdef _WIN32
        SetEnvironmentVariableA("TMP", path.c_str());
        SetEnvironmentVariableA("TEMP", path.c_str());
#else
        std::string host;
        win32::ToHostPath(path.c_str(), host);
        setenv("TMPDIR", host.c_str(), 1);
#endif
    }
    std::string saved;
};

class LibraryStateTest : public ::testing::Test {
  protected:
    void TearDown() override {
        DetachLibrary();
        workDirectory.Assign("");
    }
    TempDirectory temp;
};

TEST_F(LibraryStateTest, AttachCreatesAFreshPrivateDirectoryInTheTemporaryDirectory) {
    TemporaryDirectoryOverride inTemp(temp.Path());
    AttachLibrary(nullptr);
    std::string first = workDirectory.Text();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(0u, first.find(temp / "kqt")) << first;
    EXPECT_EQ('\\', first.back());
    EXPECT_TRUE(IsDirectory(first.c_str()));

    // A second load while the first still holds its directory gets another.
    AttachLibrary(nullptr);
    std::string second = workDirectory.Text();
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsDirectory(second.c_str()));
    DetachLibrary();
    EXPECT_FALSE(Exists(second));
    workDirectory.Assign(first.c_str());
}

TEST_F(LibraryStateTest, DetachDeletesTheDirectoryWithEverythingInIt) {
    TemporaryDirectoryOverride inTemp(temp.Path());
    AttachLibrary(nullptr);
    std::string directory = workDirectory.Text();
    ASSERT_TRUE(CreateDirectoryA((directory + "staging").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(directory + "staging\\input.txt", "staged"));
    ASSERT_TRUE(
        SetFileAttributesA((directory + "staging\\input.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(WriteWholeFile(directory + "archive.kq5", "out"));

    DetachLibrary();
    EXPECT_FALSE(Exists(directory));
    EXPECT_STREQ("", workDirectory.Text());
}

TEST_F(LibraryStateTest, WithoutATemporaryDirectoryNothingIsCreatedAndNothingDeleted) {
    ASSERT_TRUE(WriteWholeFile(temp / "bystander", "stays"));
    char previous[MAX_PATH];
    ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, previous));
    ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
    {
        TemporaryDirectoryOverride missing(temp / "missing\\");
        AttachLibrary(nullptr);
    }
    EXPECT_STREQ("", workDirectory.Text());
    DetachLibrary();
    ASSERT_TRUE(SetCurrentDirectoryA(previous));
    EXPECT_EQ("stays", ReadWholeFile(temp / "bystander"));
    EXPECT_TRUE(IsDirectory(temp.Path().c_str()));
}

}  // namespace
