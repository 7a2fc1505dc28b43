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

// CreateFileA with the arguments that vary in the library's calls.
HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Writes the bytes through the handle and closes it; false when either fails.
bool WriteAndClose(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    return CloseHandle(file) && ok;
}

TEST(PlatformCallsTest, FileHandlesWriteCreateAndTruncateOrKeepWhatIsThere) {
    TempDirectory temp;
    std::string file = temp / "表.bin";
    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);

    HANDLE handle = OpenFile(file, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError()) << "a new file";
    ASSERT_TRUE(WriteAndClose(handle, big));
    EXPECT_TRUE(ReadWholeFile(file) == big) << "one call writes a whole megabyte";

    handle = OpenFile(file, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError()) << "an existing file";
    ASSERT_TRUE(WriteAndClose(handle, "short"));
    EXPECT_EQ("short", ReadWholeFile(file)) << "CREATE_ALWAYS truncates";

    handle = OpenFile(file, GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    ASSERT_TRUE(WriteAndClose(handle, "S"));
    EXPECT_EQ("Short", ReadWholeFile(file)) << "OPEN_EXISTING writes from the start, no truncation";

    handle = OpenFile(file, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(handle, "x", 1, &written, nullptr)) << "opened for reading only";
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(0u, written);
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_EQ("Short", ReadWholeFile(file));

    handle = OpenFile(temp / "empty", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_TRUE(Exists(temp / "empty"));
}

TEST(PlatformCallsTest, CreateFileAFailsWhereWindowsFails) {
    // Fixture: a file and a directory, which the failed calls must leave as
    // they are.
    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "file", "old"));
    ASSERT_TRUE(CreateDirectoryA((temp / "dir").c_str(), nullptr));
    struct Case {
        const char* name;
        DWORD access;
        DWORD disposition;
        DWORD error;
    };
    const Case cases[] = {
        {"file", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
        {"dir", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {"dir", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"dir", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
        {"missing", GENERIC_WRITE, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"missing", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"no\\such", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"no\\such", GENERIC_WRITE, CREATE_NEW, ERROR_PATH_NOT_FOUND},
        {"no\\such", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"file\\below", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"new", GENERIC_WRITE, 0, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with disposition " + std::to_string(c.disposition));
        HANDLE handle = OpenFile(temp / c.name, c.access, c.disposition);
        EXPECT_EQ(INVALID_HANDLE_VALUE, handle);
        EXPECT_EQ(c.error, GetLastError());
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        EXPECT_EQ("old", ReadWholeFile(temp / "file"));
        EXPECT_NE(0u, GetFileAttributesA((temp / "dir").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    }
    EXPECT_FALSE(Exists(temp / "new"));
}

TEST(PlatformCallsTest, MoveFileExAReplacesOnlyWhenAskedAndNeverADirectory) {
    enum Target { none, file, directory };
    struct Case {
        const char* what;
        Target target;
        DWORD flags;
        DWORD error;  // ERROR_SUCCESS: the move succeeds
    };
    const Case cases[] = {
        {"to a new name", none, 0, ERROR_SUCCESS},
        {"over a file, not asked", file, 0, ERROR_ALREADY_EXISTS},
        {"over a file, asked", file, MOVEFILE_REPLACE_EXISTING, ERROR_SUCCESS},
        {"over a directory", directory, MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory temp;
        std::string source = temp / "source", target = temp / "target";
        ASSERT_TRUE(WriteWholeFile(source, "new"));
        // The source being read-only does not stop a move of it.
        ASSERT_TRUE(SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY));
        if (c.target == directory) {
            ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
        } else if (c.target != none) {
            ASSERT_TRUE(WriteWholeFile(target, "old"));
        }
        BOOL moved = MoveFileExA(source.c_str(), target.c_str(), c.flags);
        if (c.error == ERROR_SUCCESS) {
            EXPECT_TRUE(moved);
            EXPECT_FALSE(Exists(source));
            EXPECT_EQ("new", ReadWholeFile(target));
        } else {
            EXPECT_FALSE(moved);
            EXPECT_EQ(c.error, GetLastError());
            EXPECT_EQ("new", ReadWholeFile(source));
            if (c.target != directory) {
                EXPECT_EQ("old", ReadWholeFile(target));
            }
        }
    }

    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "source", "new"));
    EXPECT_FALSE(MoveFileExA((temp / "missing").c_str(), (temp / "x").c_str(), 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(MoveFileExA((temp / "source").c_str(), (temp / "no\\such").c_str(),
                             MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_TRUE(Exists(temp / "source"));
}

// Natively only: Wine run by root leaves the check to open(2), which lets
// root write a read-only file, so the Windows behaviour cannot be seen there.
#ifndef _WIN32
TEST(PlatformCallsTest, ReadOnlyFilesAreNotOpenedForWriting) {
    TempDirectory temp;
    std::string locked = temp / "locked";
    ASSERT_TRUE(WriteWholeFile(locked, "old"));
    ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    struct Case {
        DWORD access;
        DWORD disposition;
        DWORD error;  // ERROR_SUCCESS: the file opens
    };
    const Case cases[] = {
        {GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
        {GENERIC_READ, OPEN_EXISTING, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("disposition " + std::to_string(c.disposition));
        HANDLE handle = OpenFile(locked, c.access, c.disposition);
        EXPECT_EQ(c.error == ERROR_SUCCESS, handle != INVALID_HANDLE_VALUE);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        } else {
            EXPECT_EQ(c.error, GetLastError());
        }
        EXPECT_EQ("old", ReadWholeFile(locked));
    }
}
#endif

#ifndef _WIN32
TEST(PlatformCallsTest, NamesWithoutACodePage932FormAreErrorsNotChangedNames) {
    // 0x81 0x20 is a lead byte without a valid trail byte.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("\\tmp\\\x81\x20"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    EXPECT_FALSE(CreateDirectoryA("\\tmp\\\x81\x20", nullptr));

    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "source", "x"));
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenFile(temp / "\x81\x20", GENERIC_WRITE, CREATE_ALWAYS));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    EXPECT_FALSE(MoveFileExA((temp / "source").c_str(), (temp / "\x81\x20").c_str(), 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    EXPECT_TRUE(Exists(temp / "source"));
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

TEST(PlatformCallsTest, WriteFileReportsAFullDiskAsErrorDiskFull) {
    // /dev/full fails every write with ENOSPC.
    HANDLE full = OpenFile("\\dev\\full", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, full);
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(full, "bytes", 5, &written, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), GetLastError());
    EXPECT_EQ(0u, written);
    EXPECT_TRUE(CloseHandle(full));
}

TEST(PlatformCallsTest, ArgumentsTheStandInDoesNotImplementAreRejected) {
    // Valid on Windows, but not stood in for: refused rather than guessed.
    TempDirectory temp;
    struct Case {
        DWORD access;
        DWORD share;
        DWORD disposition;
    };
    const Case cases[] = {
        {GENERIC_READ, 0, CREATE_ALWAYS},
        {GENERIC_READ, 0, CREATE_NEW},
        {GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS},
        {GENERIC_WRITE, 0, 4 /* OPEN_ALWAYS */},
        {GENERIC_WRITE, 0, 5 /* TRUNCATE_EXISTING */},
        {GENERIC_WRITE, 1 /* FILE_SHARE_READ */, CREATE_ALWAYS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.access) + "/" + std::to_string(c.share) + "/" +
                     std::to_string(c.disposition));
        EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA((temp / "new").c_str(), c.access, c.share, nullptr,
                                                    c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
        EXPECT_FALSE(Exists(temp / "new"));
    }
    ASSERT_TRUE(WriteWholeFile(temp / "source", "x"));
    EXPECT_FALSE(MoveFileExA((temp / "source").c_str(), (temp / "new").c_str(),
                             2 /* MOVEFILE_COPY_ALLOWED */));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_TRUE(Exists(temp / "source"));
}

TEST(PlatformCallsTest, MoveFileExANeverReplacesAReadOnlyFile) {
    // Windows refuses this; Wine replaces the file, so it is checked here only.
    TempDirectory temp;
    std::string locked = temp / "locked", source = temp / "source";
    ASSERT_TRUE(WriteWholeFile(locked, "old"));
    ASSERT_TRUE(WriteWholeFile(source, "new"));
    ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(MoveFileExA(source.c_str(), locked.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ("old", ReadWholeFile(locked));
    EXPECT_EQ("new", ReadWholeFile(source));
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
