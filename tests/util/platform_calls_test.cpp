// The Win32 calls as the library relies on them. Natively these run against
// our stand-in, under Wine against the real calls, so both must agree.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "test_files.h"
#include "util/crt_files.h"
#include "wide_files.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_names.h"
#include "util/utf_forms.h"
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

// Changes the current directory for one test and puts the previous one back,
// also when the test stops early.
class CurrentDirectoryScope {
  public:
    explicit CurrentDirectoryScope(const std::string& directory) {
        GetCurrentDirectoryA(MAX_PATH, previous);
        changed = SetCurrentDirectoryA(directory.c_str());
    }
    ~CurrentDirectoryScope() { SetCurrentDirectoryA(previous); }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;
    bool changed;

  private:
    char previous[MAX_PATH];
};

// Puts a directory first on PATH for one test, in the platform's form:
// ";"-separated Windows paths, or ":"-separated host paths on Linux.
class PathVariableScope {
  public:
    explicit PathVariableScope(const std::string& directory) {
#ifdef _WIN32
        std::vector<char> old(32767);
        DWORD length = GetEnvironmentVariableA("PATH", old.data(), static_cast<DWORD>(old.size()));
        previous.assign(old.data(), length < old.size() ? length : 0);
        SetEnvironmentVariableA("PATH", (directory + ";" + previous).c_str());
#else
        const char* old = std::getenv("PATH");
        previous = old ? old : "";
        std::string host;
        win32::ToHostPath(directory.c_str(), host);
        setenv("PATH", (host + ":" + previous).c_str(), 1);
#endif
    }
    ~PathVariableScope() {
#ifdef _WIN32
        SetEnvironmentVariableA("PATH", previous.c_str());
#else
        setenv("PATH", previous.c_str(), 1);
#endif
    }
    PathVariableScope(const PathVariableScope&) = delete;
    PathVariableScope& operator=(const PathVariableScope&) = delete;

  private:
    std::string previous;
};

// Checks a successful result of GetFullPathNameA or SearchPathA: the length,
// the text, and filePart at the start of the expected last component (or
// null when the path ends with a separator).
void ExpectPath(const std::string& full, const char* lastComponent, DWORD length,
                const char* buffer, const char* filePart) {
    EXPECT_EQ(full.size(), length);
    EXPECT_EQ(full, buffer);
    if (lastComponent == nullptr) {
        EXPECT_EQ(nullptr, filePart);
    } else {
        EXPECT_EQ(buffer + full.size() - std::strlen(lastComponent), filePart);
    }
}

TEST(PlatformCallsTest, GetFullPathNameAResolvesNamesAsText) {
    // Fixture: the current directory is "here" inside the temporary one, so
    // that ".." has a known name. No name below it needs to exist.
    TempDirectory temp;
    ASSERT_TRUE(CreateDirectoryA((temp / "here").c_str(), nullptr));
    CurrentDirectoryScope scope(temp / "here");
    ASSERT_TRUE(scope.changed);
    const std::string here = temp / "here";
    const std::string parent = temp.Path().substr(0, temp.Path().size() - 1);
    const std::string parentName = parent.substr(parent.rfind('\\') + 1);
    const std::string root = here.substr(0, here.find('\\') + 1);  // "\" here, "C:\" on Windows
    struct Case {
        std::string name;
        std::string full;
        const char* lastComponent;  // null: the path ends with a separator
    };
    const Case cases[] = {
        {"a", here + "\\a", "a"},
        {".", here, "here"},
        {"..", parent, parentName.c_str()},
        {".\\a\\.\\b", here + "\\a\\b", "b"},
        {"a\\b\\..\\..\\c", here + "\\c", "c"},
        {"..\\here\\x", here + "\\x", "x"},
        {"a/b\\\\c", here + "\\a\\b\\c", "c"},
        {"a\\", here + "\\a\\", nullptr},
        {"a\\..\\", here + "\\", nullptr},
        // Windows trims one period off a directory's name and every period
        // and space off the last name.
        {"name.", here + "\\name", "name"},
        {"name. .", here + "\\name", "name"},
        {"dir.\\x", here + "\\dir\\x", "x"},
        // 表 is 0x95 0x5C: its trail byte is no separator.
        {"表", here + "\\表", "表"},
        {"表\\x", here + "\\表\\x", "x"},
        {"表\\", here + "\\表\\", nullptr},
        {"表.", here + "\\表", "表"},
        {temp / "abs\\..\\y", temp / "y", "y"},
        {"\\..\\..\\x", root + "x", "x"},
        {"\\", root, nullptr},
        {"C:\\a\\..\\b\\.", "C:\\b", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[MAX_PATH];
        char* filePart = buffer;
        DWORD length = GetFullPathNameA(c.name.c_str(), MAX_PATH, buffer, &filePart);
        ExpectPath(c.full, c.lastComponent, length, buffer, filePart);
    }

    char buffer[MAX_PATH];
    const DWORD needed = static_cast<DWORD>(here.size() + 3);  // here + "\a" + NUL
    EXPECT_EQ(needed, GetFullPathNameA("a", needed - 1, buffer, nullptr)) << "too small by one";
    EXPECT_EQ(needed - 1, GetFullPathNameA("a", needed, buffer, nullptr)) << "fits exactly";
    EXPECT_EQ(here + "\\a", buffer);
    EXPECT_EQ(0u, GetFullPathNameA("", MAX_PATH, buffer, nullptr));
}

TEST(PlatformCallsTest, SearchPathALooksInTheGivenDirectoriesWithTheExtensionRule) {
    // Fixture: the current directory "here" and a directory "other" that is
    // searched only when given.
    TempDirectory temp;
    for (const char* directory : {"here", "here\\sub", "here\\folder", "other", "other\\sub"})
        ASSERT_TRUE(CreateDirectoryA((temp / directory).c_str(), nullptr));
    for (const char* file :
         {"here\\f.txt", "here\\plain", "here\\sub\\s.txt", "other\\o.txt", "other\\sub\\p.txt"})
        ASSERT_TRUE(WriteWholeFile(temp / file, ""));
    CurrentDirectoryScope scope(temp / "here");
    ASSERT_TRUE(scope.changed);
    const std::string here = temp / "here", other = temp / "other";
    const std::string list = temp / "none;" + other;
    const std::string absolute = temp / "here\\f.txt";
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        std::string found;  // empty: not found
    };
    const Case cases[] = {
        {nullptr, "f.txt", nullptr, here + "\\f.txt"},
        // The extension goes only to a name without one, and then only the
        // name with it is looked for.
        {nullptr, "f", ".txt", here + "\\f.txt"},
        {nullptr, "f.txt", ".bin", here + "\\f.txt"},
        {nullptr, "plain", ".txt", ""},
        {nullptr, "sub\\s", ".txt", here + "\\sub\\s.txt"},
        {nullptr, "sub\\..\\f.txt", nullptr, here + "\\f.txt"},
        {nullptr, ".\\sub\\s.txt", nullptr, here + "\\sub\\s.txt"},
        {nullptr, "folder", nullptr, here + "\\folder"},  // Windows finds a directory too
        {nullptr, "missing", nullptr, ""},
        // A given path replaces the default order, the current directory too.
        {other.c_str(), "o.txt", nullptr, other + "\\o.txt"},
        {other.c_str(), "f.txt", nullptr, ""},
        {list.c_str(), "o.txt", nullptr, other + "\\o.txt"},
        // A relative name with a directory part is looked up in each
        // directory; one that starts with ".\" only in the current one.
        {other.c_str(), "sub\\p.txt", nullptr, other + "\\sub\\p.txt"},
        {other.c_str(), ".\\sub\\p.txt", nullptr, ""},
        {other.c_str(), absolute.c_str(), nullptr, absolute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path ? c.path : "(default)") + " " + c.name);
        char buffer[MAX_PATH];
        char* filePart = buffer;
        SetLastError(ERROR_SUCCESS);
        DWORD length = SearchPathA(c.path, c.name, c.extension, MAX_PATH, buffer, &filePart);
        if (c.found.empty()) {
            EXPECT_EQ(0u, length);
            EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
        } else {
            std::string last = c.found.substr(c.found.rfind('\\') + 1);
            ExpectPath(c.found, last.c_str(), length, buffer, filePart);
        }
    }

    char buffer[MAX_PATH];
    const DWORD needed = static_cast<DWORD>(here.size() + 7);  // here + "\f.txt" + NUL
    EXPECT_EQ(needed, SearchPathA(nullptr, "f.txt", nullptr, needed - 1, buffer, nullptr));
    EXPECT_EQ(needed - 1, SearchPathA(nullptr, "f.txt", nullptr, needed, buffer, nullptr));
}

TEST(PlatformCallsTest, SearchPathAWithoutAPathLooksBesideTheProgramThenHereThenInPath) {
    // Fixture: the same names in more than one place of the order, so that
    // the first place wins: a copy of the program's name in the current
    // directory, and "both.txt" here and in a directory on PATH.
    char program[MAX_PATH];
    DWORD programLength = GetModuleFileNameA(nullptr, program, MAX_PATH);
    ASSERT_GT(programLength, 0u);
    ASSERT_LT(programLength, static_cast<DWORD>(MAX_PATH));
    const std::string programName = std::strrchr(program, '\\') + 1;
    TempDirectory temp;
    for (const char* directory : {"here", "on path", "on path\\sub"})
        ASSERT_TRUE(CreateDirectoryA((temp / directory).c_str(), nullptr));
    for (const std::string& file :
         {"here\\" + programName, std::string("here\\both.txt"), std::string("on path\\both.txt"),
          std::string("on path\\only.txt"), std::string("on path\\sub\\deep.txt")})
        ASSERT_TRUE(WriteWholeFile(temp / file, ""));
    CurrentDirectoryScope scope(temp / "here");
    ASSERT_TRUE(scope.changed);
    PathVariableScope path(temp / "on path");
    struct Case {
        std::string name;
        std::string found;  // empty: not found
    };
    const Case cases[] = {
        {programName, program},
        {"both.txt", temp / "here\\both.txt"},
        {"only.txt", temp / "on path\\only.txt"},
        {"sub\\deep.txt", temp / "on path\\sub\\deep.txt"},
        {"nowhere.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[MAX_PATH];
        SetLastError(ERROR_SUCCESS);
        DWORD length = SearchPathA(nullptr, c.name.c_str(), nullptr, MAX_PATH, buffer, nullptr);
        if (c.found.empty()) {
            EXPECT_EQ(0u, length);
            EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
        } else {
            EXPECT_EQ(c.found.size(), length);
            EXPECT_EQ(c.found, buffer);
        }
    }
}

TEST(PlatformCallsTest, GetModuleFileNameANamesTheProgramAndCutsItToTheBuffer) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    ASSERT_GT(length, 5u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(std::strlen(path), length);
    DWORD attributes = GetFileAttributesA(path);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_EQ(0u, attributes & FILE_ATTRIBUTE_DIRECTORY);
    char full[MAX_PATH];
    EXPECT_EQ(length, GetFullPathNameA(path, MAX_PATH, full, nullptr)) << "a full path already";
    EXPECT_STREQ(path, full);

    for (DWORD size : {DWORD{1}, DWORD{5}, length, length + 1}) {
        SCOPED_TRACE("size " + std::to_string(size));
        char buffer[MAX_PATH + 1];
        std::memset(buffer, '#', sizeof buffer);
        SetLastError(ERROR_SUCCESS);
        DWORD result = GetModuleFileNameA(nullptr, buffer, size);
        if (size > length) {
            EXPECT_EQ(length, result);
            EXPECT_STREQ(path, buffer);
            continue;
        }
        EXPECT_EQ(size, result);
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
        EXPECT_EQ(std::string(path, size - 1), std::string(buffer, size - 1));
#ifndef _WIN32
        // As documented since Windows Vista, the cut text ends with the NUL;
        // Wine copies size characters without one, as Windows XP did.
        EXPECT_EQ('\0', buffer[size - 1]);
#endif
        EXPECT_EQ('#', buffer[size]) << "nothing written past the buffer";
    }
}

TEST(PlatformCallsTest, CompareStringAIgnoresAsciiCaseButNeverATrailByte) {
    struct Case {
        const char* a;
        int lengthA;
        const char* b;
        DWORD flags;
        bool equal;
    };
    const Case cases[] = {
        {"Archive.KQ5", -1, "archive.kq5", NORM_IGNORECASE, true},
        {"Archive.KQ5", -1, "archive.kq5", 0, false},
        {"archive.kq5", -1, "archive.kq5", 0, true},
        {"abc", -1, "abd", NORM_IGNORECASE, false},
        {"abc", -1, "abcd", NORM_IGNORECASE, false},
        {"abcdef", 3, "ABC", NORM_IGNORECASE, true},
        {"", -1, "", 0, true},
        // ア (0x83 0x41) and ヂ (0x83 0x61): trail bytes that look like "A" and "a".
        {"\x83\x41", -1, "\x83\x61", NORM_IGNORECASE, false},
        // After 表 (0x95 0x5C), before ア: letters are letters again.
        {"表A", -1, "表a", NORM_IGNORECASE, true},
        {"a\x83\x41", -1, "A\x83\x41", NORM_IGNORECASE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b + " flags " + std::to_string(c.flags));
        int forward = CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, c.lengthA, c.b, -1);
        int backward = CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.b, -1, c.a, c.lengthA);
        if (c.equal) {
            EXPECT_EQ(CSTR_EQUAL, forward);
            EXPECT_EQ(CSTR_EQUAL, backward);
        } else {
            EXPECT_TRUE(forward == CSTR_LESS_THAN || forward == CSTR_GREATER_THAN) << forward;
            EXPECT_EQ(4 - forward, backward) << "one order both ways";
        }
    }
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(0, CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0, CompareStringA(LOCALE_USER_DEFAULT, 0x80000000, "a", -1, "a", -1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FLAGS), GetLastError());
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

TEST(PlatformCallsTest, WideAndCodePageTextConvertAsOnWindows) {
    auto toWide = [](const char* text, std::basic_string<WCHAR>& wide) {
        WCHAR buffer[16];
        int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, buffer, 16);
        if (n > 0) wide.assign(buffer, static_cast<size_t>(n - 1));
        return n;
    };
    std::basic_string<WCHAR> wide;
    EXPECT_EQ(3, toWide("\x95\x5c\x81\x60", wide));  // "表～" and the NUL
    EXPECT_EQ((std::basic_string<WCHAR>{0x8868, 0xFF5E}), wide);
    EXPECT_EQ(0, toWide("\x81\x20", wide)) << "a lead byte without its trail byte";
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    EXPECT_EQ(2, MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "ab", 2, nullptr, 0));

    struct Case {
        std::basic_string<WCHAR> wide;
        std::string bytes;
        BOOL usedDefault;
    } cases[] = {
        {{0x8868, 0xFF5E}, "\x95\x5c\x81\x60", FALSE},
        {{0x9AD9, 0xFA11}, "\xfb\xfc\xfa\xb1", FALSE},
        // No form at all: the default character for each unit.
        {{'a', 0xD83D, 0xDE00}, "a??", TRUE},
        {{0xDCFF}, "?", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        char text[16] = {};
        BOOL used = 7;
        int n = WideCharToMultiByte(CP_ACP, 0, c.wide.data(), static_cast<int>(c.wide.size()), text,
                                    sizeof text, nullptr, &used);
        EXPECT_EQ(c.bytes, std::string(text, static_cast<size_t>(n > 0 ? n : 0)));
        EXPECT_EQ(c.usedDefault, used);
    }
    char tooSmall[2];
    const WCHAR three[] = {'a', 'b', 'c', 0};
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, three, -1, tooSmall, 2, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, three, -1, nullptr, 0, nullptr, nullptr));
}

TEST(PlatformCallsTest, Utf8CodePageIsReadStrictlyAndWrittenWithReplacements) {
    struct Read {
        std::string utf8;
        std::basic_string<WCHAR> wide;  // empty: refused
    } reads[] = {
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"\xEF\xBF\xBF", {0xFFFF}},
        {"\xC0\xAF", {}},          // overlong
        {"\xED\xA0\x80", {}},      // a surrogate
        {"\xF4\x90\x80\x80", {}},  // above U+10FFFF
        {"\xE3\x81", {}},          // cut short
    };
    for (const Read& c : reads) {
        SCOPED_TRACE(c.utf8);
        WCHAR wide[8];
        int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.utf8.data(),
                                    static_cast<int>(c.utf8.size()), wide, 8);
        EXPECT_EQ(c.wide, std::basic_string<WCHAR>(wide, static_cast<size_t>(n > 0 ? n : 0)));
        if (c.wide.empty()) {
            EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
        }
    }

    struct Write {
        std::basic_string<WCHAR> wide;
        std::string utf8;
    } writes[] = {
        {{'c', 'a', 'f', 0xE9}, "caf\xC3\xA9"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{'a', 0xD800, 'b'},
         "a\xEF\xBF\xBD"
         "b"},  // a lone surrogate
        {{0xDCFF}, "\xEF\xBF\xBD"},
    };
    for (const Write& c : writes) {
        SCOPED_TRACE(c.utf8);
        char utf8[16];
        int n = WideCharToMultiByte(CP_UTF8, 0, c.wide.data(), static_cast<int>(c.wide.size()),
                                    utf8, sizeof utf8, nullptr, nullptr);
        EXPECT_EQ(c.utf8, std::string(utf8, static_cast<size_t>(n > 0 ? n : 0)));
    }
    const WCHAR three[] = {'a', 0xE9, 0};
    EXPECT_EQ(4, WideCharToMultiByte(CP_UTF8, 0, three, -1, nullptr, 0, nullptr, nullptr));
}

TEST(PlatformCallsTest, WideFindListsNamesTheCodePageCannotSpell) {
    TempDirectory temp;
    WideNamedFiles files;
    const std::vector<std::basic_string<WCHAR>> names = {
        {0x301C, '.', 't'}, {0xD83D, 0xDE00}, {0x00EF}, {'p', 'l', 'a', 'i', 'n'}};
    for (const auto& name : names) {
        ASSERT_TRUE(files.File(temp.Path(), std::u16string(name.begin(), name.end()), "12"));
    }
    std::basic_string<WCHAR> pattern;
    for (char c : temp.Path() + "*") pattern += static_cast<WCHAR>(static_cast<unsigned char>(c));
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    std::vector<std::basic_string<WCHAR>> found;
    do {
        std::basic_string<WCHAR> name = data.cFileName;
        if (name.size() > 2 || name[0] != '.') {
            found.push_back(name);
            EXPECT_EQ(2u, data.nFileSizeLow);
            EXPECT_EQ(0u, data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(found.begin(), found.end());
    std::vector<std::basic_string<WCHAR>> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found);
}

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

TEST(PlatformCallsTest, FindListsEveryNameSortedTheWideCallsAsTheNameIs) {
    TempDirectory temp;
    for (const char* name : {"b", "表", "A", "a", "_"})
        ASSERT_TRUE(WriteWholeFile(temp / name, ""));
    WideNamedFiles odd;
    ASSERT_TRUE(odd.File(temp.Path(), u"bad\xDCFF", ""));  // not UTF-8
    ASSERT_TRUE(odd.File(temp.Path(), u"c\\d", ""));       // a "\\" in a Linux name

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((temp / "*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    std::vector<std::string> names;
    do names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    EXPECT_EQ((std::vector<std::string>{".", "..", "A", "_", "a", "b", "bad?", "c?d", "表"}),
              names);

    const std::u16string pattern = u"*";
    WIN32_FIND_DATAW wide;
    std::string host;
    ASSERT_TRUE(win32::ToHostPath(temp.Path().c_str(), host));
    find = FindFirstFileW((Utf8ToUtf16(host) + pattern).c_str(), &wide);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    std::vector<std::u16string> wideNames;
    do wideNames.push_back(wide.cFileName);
    while (FindNextFileW(find, &wide));
    FindClose(find);
    EXPECT_EQ((std::vector<std::u16string>{u".", u"..", u"A", u"_", u"a", u"b", u"bad\xDCFF",
                                           u"c\\d", u"\u8868"}),
              wideNames);
}

TEST(PlatformCallsTest, FindMarksEveryLinkAndWhatIsNeitherAFileNorADirectory) {
    TempDirectory temp;
    std::string host;
    ASSERT_TRUE(win32::ToHostPath(temp.Path().c_str(), host));
    ASSERT_EQ(0, mkfifo((host + "fifo").c_str(), 0600));
    ASSERT_EQ(0, symlink("/dev/null", (host + "device").c_str()));
    ASSERT_EQ(0, symlink("nothing", (host + "dangling").c_str()));
    ASSERT_EQ(0, symlink(".", (host + "self").c_str()));
    ASSERT_EQ(0, symlink("fifo", (host + "to-fifo").c_str()));
    ASSERT_EQ(0, mkdir((host + "plain").c_str(), 0700));
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((temp / "*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    std::map<std::string, DWORD> kinds;
    do {
        kinds[data.cFileName] =
            data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                                     FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    // Every link is marked, with its target's directory bit as Windows has it.
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DEVICE), kinds["fifo"]);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), kinds["plain"]);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT), kinds["device"]);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT), kinds["to-fifo"]);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT), kinds["dangling"]);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY),
              kinds["self"]);
}

TEST(PlatformCallsTest, ReadLinkTargetGivesTheLinksOwnBytesAndTime) {
    TempDirectory temp;
    std::string host;
    ASSERT_TRUE(win32::ToHostPath(temp.Path().c_str(), host));
    const std::string longTarget(300, 'x');
    struct Case {
        const char* name;
        std::string target;
    } cases[] = {{"dangling", "nowhere/at all"}, {"long", longTarget}, {"up", "../\xe8\xa1\xa8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, symlink(c.target.c_str(), (host + c.name).c_str()));
        const struct timespec times[2] = {{0, 0}, {-315619200, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, (host + c.name).c_str(), times, AT_SYMLINK_NOFOLLOW));
        std::string target;
        int64_t modified = 0;
        ASSERT_TRUE(ReadLinkTarget((temp / c.name).c_str(), target, &modified));
        EXPECT_EQ(c.target, target);
        EXPECT_EQ(-315619200, modified);
    }
    ASSERT_TRUE(WriteWholeFile(temp / "file", "bytes"));
    std::string target = "untouched";
    int64_t modified = 7;
    EXPECT_FALSE(ReadLinkTarget((temp / "file").c_str(), target, &modified)) << "no link";
    EXPECT_FALSE(ReadLinkTarget((temp / "missing").c_str(), target, &modified));
    EXPECT_EQ("untouched", target);
    EXPECT_EQ(7, modified);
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
        EXPECT_EQ(INVALID_HANDLE_VALUE,
                  CreateFileA((temp / "new").c_str(), c.access, c.share, nullptr, c.disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
        EXPECT_FALSE(Exists(temp / "new"));
    }
    ASSERT_TRUE(WriteWholeFile(temp / "source", "x"));
    EXPECT_FALSE(MoveFileExA((temp / "source").c_str(), (temp / "new").c_str(),
                             2 /* MOVEFILE_COPY_ALLOWED */));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_TRUE(Exists(temp / "source"));

    EXPECT_EQ(0, CompareStringA(0x0411 /* Japanese */, 0, "a", -1, "a", -1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0, CompareStringA(LOCALE_USER_DEFAULT, 0x00020000 /* NORM_IGNOREWIDTH */, "a", -1,
                                "a", -1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FLAGS), GetLastError());
    char path[MAX_PATH];
    EXPECT_EQ(0u, GetModuleFileNameA(reinterpret_cast<HMODULE>(path), path, MAX_PATH))
        << "only the program's own module";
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
