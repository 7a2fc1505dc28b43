// The Win32 calls as the library relies on them. Natively these run against
// our stand-in, under Wine against the real calls, so both must agree.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "test_files.h"
#include "util/crt_files.h"
#ifndef _WIN32
#include "host_names.h"
#endif

namespace {

TEST(PlatformCallsTest, CharNextAStepsOverDoubleByteCharacters) {
    const char* text = "a表\\";  // 'a', 0x95 0x5C, '\'
    const char* p = CharNextA(text);
    EXPECT_EQ(text + 1, p);
    p = CharNextA(p);
    EXPECT_EQ(text + 3, p) << "the trail byte 0x5C belongs to the character";
    p = CharNextA(p);
    EXPECT_EQ(text + 4, p);
    EXPECT_EQ(text + 4, CharNextA(p)) << "never past the NUL";

    const char loneLead[] = "\x95";
    EXPECT_EQ(loneLead + 1, CharNextA(loneLead)) << "a lead byte before the NUL stands alone";
    const char halfWidthKana[] = "\xB1\x5C";  // 0xA0-0xDF are single bytes
    EXPECT_EQ(halfWidthKana + 1, CharNextA(halfWidthKana));
}

TEST(PlatformCallsTest, CharPrevAFindsTheStartOfTheLastCharacter) {
    const char* text = "ab表";
    EXPECT_EQ(text + 2, CharPrevA(text, text + 4));
    EXPECT_EQ(text + 1, CharPrevA(text, text + 2));
    EXPECT_EQ(text, CharPrevA(text, text));
    const char* kanji = "表ソ";
    EXPECT_EQ(kanji + 2, CharPrevA(kanji, kanji + 4));
}

TEST(PlatformCallsTest, LstrcpynAAlwaysTerminates) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    lstrcpynA(buffer, "abcdefghij", 5);
    EXPECT_STREQ("abcd", buffer);
    EXPECT_EQ('#', buffer[5]);
    EXPECT_EQ(3, lstrlenA("abc"));
}

TEST(PlatformCallsTest, ReadOnlyFilesAreNotDeleted) {
    TempDirectory temp;
    std::string file = temp / "locked";
    ASSERT_TRUE(WriteWholeFile(file, "x"));
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_NE(0u, GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFileA(file.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_TRUE(Exists(file));

    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(0u, GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(Exists(file));
}

TEST(PlatformCallsTest, DirectoriesAreCreatedOnceAndRemovedWhenEmpty) {
    TempDirectory temp;
    std::string dir = temp / "dir";
    EXPECT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(dir.c_str(), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_FALSE(CreateDirectoryA((temp / "no\\such").c_str(), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY),
              GetFileAttributesA(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(WriteWholeFile(dir + "\\f", ""));
    EXPECT_FALSE(RemoveDirectoryA(dir.c_str()));
    EXPECT_FALSE(DeleteFileA(dir.c_str())) << "a directory is no file";
    ASSERT_TRUE(DeleteFileA((dir + "\\f").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(dir.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.c_str()));
}

TEST(PlatformCallsTest, CopyFileAKeepsTimeAndAttributes) {
    TempDirectory temp;
    std::string source = temp / "source", target = temp / "target";
    ASSERT_TRUE(WriteWholeFile(source, "contents"));
    ASSERT_EQ(0, SetModificationTime(source.c_str(), 1000000000, 1000000000));
    ASSERT_TRUE(SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY));

    ASSERT_TRUE(CopyFileA(source.c_str(), target.c_str(), FALSE));
    EXPECT_EQ("contents", ReadWholeFile(target));
    FileStatus status;
    ASSERT_EQ(0, FileStat(target.c_str(), &status));
    EXPECT_EQ(1000000000, status.modified);
    EXPECT_EQ(8, status.size);
    EXPECT_NE(0u, GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY);

    EXPECT_FALSE(CopyFileA(source.c_str(), target.c_str(), TRUE)) << "fail if it exists";
    EXPECT_FALSE(CopyFileA((temp / "missing").c_str(), (temp / "x").c_str(), FALSE));
    SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(PlatformCallsTest, FindListsEveryEntryWithItsCodePage932Name) {
    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "表.txt", "12345"));
    ASSERT_TRUE(CreateDirectoryA((temp / "sub").c_str(), nullptr));
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((temp / "*.*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    std::vector<std::string> names;
    do {
        names.push_back(data.cFileName);
        if (std::string(data.cFileName) == "表.txt") {
            EXPECT_EQ(5u, data.nFileSizeLow);
            EXPECT_EQ(0u, data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        }
        if (std::string(data.cFileName) == "sub") {
            EXPECT_NE(0u, data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        }
    } while (FindNextFileA(find, &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
    FindClose(find);
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{".", "..", "sub", "表.txt"}), names);

    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA((temp / "none\\*.*").c_str(), &data));
}

TEST(PlatformCallsTest, TempFileNamesAreReservedAndUnique) {
    TempDirectory temp;
    char first[MAX_PATH], second[MAX_PATH];
    ASSERT_NE(0u, GetTempFileNameA(temp.Path().c_str(), "kqt", 0, first));
    ASSERT_NE(0u, GetTempFileNameA(temp.Path().c_str(), "kqt", 0, second));
    EXPECT_STRNE(first, second);
    EXPECT_TRUE(Exists(first)) << "the name is reserved by an empty file";
    EXPECT_EQ(0, std::strncmp(first, (temp / "kqt").c_str(), temp.Path().size() + 3));
    EXPECT_EQ(0u, GetTempFileNameA((temp / "missing\\").c_str(), "kqt", 0, first));

    char path[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ('\\', path[length - 1]);
    EXPECT_GT(GetTempPathA(2, path), 2u) << "a short buffer gets the size needed";
}

TEST(PlatformCallsTest, CurrentDirectoryFollowsSetCurrentDirectory) {
    TempDirectory temp;
    char previous[MAX_PATH], now[MAX_PATH];
    ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, previous));
    ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
    DWORD length = GetCurrentDirectoryA(MAX_PATH, now);
    ASSERT_TRUE(SetCurrentDirectoryA(previous));
    EXPECT_EQ(temp.Path().substr(0, temp.Path().size() - 1), std::string(now, length));
    EXPECT_FALSE(SetCurrentDirectoryA((temp / "missing").c_str()));
}

#ifndef _WIN32
TEST(PlatformCallsTest, NamesWithoutACodePage932FormAreErrorsNotChangedNames) {
    // 0x81 0x20 is a lead byte without a valid trail byte.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("\\tmp\\\x81\x20"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    EXPECT_FALSE(CreateDirectoryA("\\tmp\\\x81\x20", nullptr));
}

TEST(PlatformCallsTest, FindDeliversNamesSortedAndSkipsNamesItCannotConvert) {
    TempDirectory temp;
    for (const char* name : {"b", "表", "A", "a", "_"})
        ASSERT_TRUE(WriteWholeFile(temp / name, ""));
    std::string host;
    ASSERT_TRUE(win32::ToHostPath((temp / "").c_str(), host));
    FILE* invalid = std::fopen((host + "bad\xff").c_str(), "wb");  // not UTF-8
    ASSERT_NE(nullptr, invalid);
    std::fclose(invalid);

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((temp / "*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    std::vector<std::string> names;
    do names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    EXPECT_EQ((std::vector<std::string>{".", "..", "A", "_", "a", "b", "表"}), names);
    std::remove((host + "bad\xff").c_str());
}

TEST(PlatformCallsTest, ReadOnlyHoldsForRootToo) {
    TempDirectory temp;
    std::string file = temp / "locked";
    ASSERT_TRUE(WriteWholeFile(file, "x"));
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(DeleteFileA(file.c_str())) << "whoever runs this, root included";
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

}  // namespace
