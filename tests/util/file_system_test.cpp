#include "util/file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"

namespace {

bool IsDir(const std::string& path) {
    return IsDirectory(path.c_str()) != 0;
}

TEST(FileSystemTest, DriveRootsExistWithoutAskingTheSystem) {
    for (const char* root : {"Q:", "Q:\\"}) {
        EXPECT_TRUE(PathExists(root)) << root;
        EXPECT_TRUE(IsDirectory(root)) << root;
    }
    EXPECT_FALSE(PathExists("Q:/")) << "a forward slash is asked from the system";
    EXPECT_FALSE(IsDirectory("Q:/"));
    EXPECT_FALSE(PathExists("Q:\\x"));
}

TEST(FileSystemTest, PathExistsAndIsDirectory) {
    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "file", "x"));
    EXPECT_TRUE(PathExists((temp / "file").c_str()));
    EXPECT_FALSE(IsDirectory((temp / "file").c_str()));
    EXPECT_TRUE(IsDirectory(temp.Path().c_str()));
    EXPECT_FALSE(PathExists((temp / "missing").c_str()));
    EXPECT_FALSE(IsDirectory((temp / "missing").c_str()));
}

TEST(FileSystemTest, CreateDirectoryChainOnAnExistingDirectoryOnlyAddsTheSeparator) {
    TempDirectory temp;
    std::string plain = temp.Path().substr(0, temp.Path().size() - 1);
    PathString path(plain.c_str());
    EXPECT_TRUE(CreateDirectoryChain(path));
    EXPECT_EQ(temp.Path(), path.Text());
}

TEST(FileSystemTest, CreateDirectoryChainCreatesEveryLevel) {
    TempDirectory temp;
    PathString path((temp / "a\\b\\c").c_str());
    EXPECT_TRUE(CreateDirectoryChain(path));
    EXPECT_EQ(temp / "a\\b\\c\\", path.Text());
    EXPECT_TRUE(IsDir(temp / "a\\b\\c"));
}

TEST(FileSystemTest, CreateDirectoryChainDodgesAFileWithADigit) {
    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "data", "file in the way"));
    PathString path((temp / "data\\sub").c_str());
    EXPECT_TRUE(CreateDirectoryChain(path));
    EXPECT_EQ(temp / "dat0\\sub\\", path.Text());
    EXPECT_TRUE(IsDir(temp / "dat0\\sub"));
    EXPECT_EQ("file in the way", ReadWholeFile(temp / "data"));
}

TEST(FileSystemTest, CreateDirectoryChainTakesAnExistingDirectoryAsTheDodge) {
    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "data", ""));
    ASSERT_TRUE(WriteWholeFile(temp / "dat0", ""));
    ASSERT_TRUE(CreateDirectoryA((temp / "dat1").c_str(), nullptr));
    PathString path((temp / "data").c_str());
    EXPECT_TRUE(CreateDirectoryChain(path));
    EXPECT_EQ(temp / "dat1\\", path.Text());
}

TEST(FileSystemTest, CreateDirectoryChainFailsWhenAllTenDigitsAreFiles) {
    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "data", ""));
    for (char d = '0'; d <= '9'; ++d)
        ASSERT_TRUE(WriteWholeFile(temp / (std::string("dat") + d), ""));
    PathString path((temp / "data\\sub").c_str());
    EXPECT_FALSE(CreateDirectoryChain(path));
    EXPECT_EQ(temp / "data\\sub\\", path.Text()) << "left as it was after the separator was added";
    EXPECT_FALSE(IsDir(temp / "data"));
}

TEST(FileSystemTest, CreateDirectoryChainDodgesWithADoubleByteLastCharacter) {
    TempDirectory temp;
    // "データ" ends in "タ" (0x83 0x5E); it becomes "0" and the digit.
    ASSERT_TRUE(WriteWholeFile(temp / "データ", ""));
    PathString path((temp / "データ\\sub").c_str());
    EXPECT_TRUE(CreateDirectoryChain(path));
    EXPECT_EQ(temp / "デー00\\sub\\", path.Text());
    EXPECT_TRUE(IsDir(temp / "デー00\\sub"));
}

TEST(FileSystemTest, CreateDirectoryChainKeepsATrailByteBackslashInsideTheName) {
    TempDirectory temp;
    PathString path((temp / "表\\ソ").c_str());
    EXPECT_TRUE(CreateDirectoryChain(path));
    EXPECT_EQ(temp / "表\\ソ\\", path.Text());
    EXPECT_TRUE(IsDir(temp / "表\\ソ"));
}

TEST(FileSystemTest, DeleteTreeDeletesEverythingReadOnlyFilesAndDotNamesIncluded) {
    TempDirectory temp;
    std::string tree = temp / "tree";
    ASSERT_TRUE(CreateDirectoryA(tree.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((tree + "\\sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((tree + "\\.git").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(tree + "\\a", "a"));
    ASSERT_TRUE(WriteWholeFile(tree + "\\.hidden", "h"));
    ASSERT_TRUE(WriteWholeFile(tree + "\\.git\\HEAD", "ref"));
    ASSERT_TRUE(WriteWholeFile(tree + "\\sub\\locked", "r"));
    ASSERT_TRUE(SetFileAttributesA((tree + "\\sub\\locked").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(WriteWholeFile(temp / "beside", "stays"));

    DeleteTree(PathString(tree.c_str()));

    EXPECT_FALSE(Exists(tree));
    EXPECT_EQ("stays", ReadWholeFile(temp / "beside"));
}

TEST(FileSystemTest, RootPathsAreNeverDeleted) {
    for (const char* path : {"", "\\", "/", "C:", "C:\\", "C:/", "z:\\"}) {
        EXPECT_TRUE(IsRootPath(path)) << "'" << path << "'";
    }
    for (const char* path : {"C:\\tmp", "\\tmp", "/tmp", "tmp", "C:x"}) {
        EXPECT_FALSE(IsRootPath(path)) << path;
    }
}

#ifndef _WIN32
// On Linux a directory may be called "Q:", so a drive root that
// DeleteTree must refuse can be shown to survive.
TEST(FileSystemTest, DeleteTreeRefusesADriveRoot) {
    TempDirectory temp;
    char previous[MAX_PATH];
    ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, previous));
    ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
    ASSERT_TRUE(CreateDirectoryA("Q:", nullptr));
    ASSERT_TRUE(WriteWholeFile("Q:\\file", "kept"));
    DeleteTree(PathString("Q:"));
    DeleteTree(PathString("Q:\\"));
    std::string kept = ReadWholeFile("Q:\\file");
    ASSERT_TRUE(SetCurrentDirectoryA(previous));
    EXPECT_EQ("kept", kept);
}
#endif

}  // namespace
