// The W file calls with names in any script. Natively these run against the
// stand-in, which maps UTF-16 to the host's UTF-8 names; under Wine against
// the real calls, so both must agree.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "test_files.h"
#include "util/code_page_forms.h"
#include "util/utf_forms.h"
#ifndef _WIN32
#include <unistd.h>

#include "host_names.h"
#endif

namespace {

using Wide = std::basic_string<WCHAR>;

// Copies unit by unit, so surrogates, paired or lone, arrive unchanged. The literals are char16_t,
// which WCHAR need not be.
Wide W(const std::u16string& text) {
    return Wide(text.begin(), text.end());
}

// The name as a failure shows it.
std::string Shown(const std::u16string& name) {
    std::string utf8;
    return Utf16ToUtf8(name, utf8) ? utf8 : "(no UTF-8 form)";
}

// The temporary directory's path (code page text) as wide text.
Wide WidePath(const std::string& path) {
    WideText wide;
    // EXPECT rather than ASSERT, whose bare return does not compile in a function that gives back
    // a value; a failed conversion is recorded and the test goes on.
    EXPECT_TRUE(WideFromCodePage(CP_ACP, path, wide));
    return wide;
}

// The names in a directory (with its trailing "\"), "." and ".." left out.
std::set<Wide> ListWide(const Wide& directory) {
    std::set<Wide> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((directory + W(u"*")).c_str(), &data);
    // A search that cannot start gives an empty set, just as a directory that holds nothing does.
    if (find == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled data with the first entry, so the body runs before
    // FindNextFileW overwrites it.
    do {
        const Wide name = data.cFileName;
        if (name != W(u".") && name != W(u"..")) names.insert(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// True only when the file opened, every byte was written and the handle closed. After a failed
// open nothing else is called on the file, so the caller can still read that call's GetLastError.
bool WriteWide(const Wide& path, const std::string& bytes, DWORD disposition) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    // CloseHandle stands first in the &&, so the handle is closed even after a failed write. Left
    // open with share mode 0, it would block the later move and delete.
    return CloseHandle(file) && ok;
}

// Each name is used as it stands, with "~" and with "_d" added. Of the host-only ones,
// u"bad\xDCFF" is "bad" and the byte 0xFF, and u"x\xD800" is the bytes 78 ED A0 80.
const std::u16string kNames[] = {
    u"plain.txt",
    u"caf\u00E9 na\u00EFve.txt",
    u"\u03B1\u03B2\u03B3",      // Greek
    u"\u0434\u043E\u043C",      // Cyrillic
    u"\uD55C\uAD6D\uC5B4.txt",  // Hangul
    u"\u7B80\u4F53",            // 简体
    u"\xD83D\xDE00.txt",        // emoji
    u"\u301Cwave",
    u"\uFF5Ewave",  // both wave dashes, apart
    u"\u2014",
    u"\u00A5"
    u"100",
#ifndef _WIN32
    // Host names that are not UTF-8 and the forms of lone surrogates.
    u"bad\xDCFF",
    u"x\xD800",
    u"\xDC00y",
#endif
};

// Every pass must leave the directory empty, since the next one expects exactly its own two names
// in the listing. An ASSERT ends the whole test, not just the pass; an EXPECT lets the remaining
// steps run.
TEST(WideFileCallsTest, FilesWithAnyNameAreMadeMovedListedAndDeleted) {
    TempDirectory temp;
    const Wide directory = WidePath(temp.Path());
    for (const std::u16string& name : kNames) {
        SCOPED_TRACE(Shown(name));
        const Wide path = directory + W(name), moved = directory + W(name + u"~"),
                   folder = directory + W(name + u"_d");
        ASSERT_TRUE(WriteWide(path, "data", CREATE_NEW));
        EXPECT_FALSE(WriteWide(path, "again", CREATE_NEW));
        EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, so it is ruled out before single bits are
        // tested.
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributes);
        EXPECT_EQ(0u, attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
#ifndef _WIN32
        // The host name is the name's UTF-8 (or the bytes its units stand for).
        std::string host, hostName;
        ASSERT_TRUE(win32::ToHostPath(temp.Path().c_str(), host));
        // The name goes through Utf16ToUtf8 and straight to access, not through a W call, so a
        // name that those calls wrote wrongly and read back equally wrongly still fails here.
        ASSERT_TRUE(Utf16ToUtf8(name, hostName));
        EXPECT_EQ(0, access((host + hostName).c_str(), F_OK));
#endif

        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_NE(0u, GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
        EXPECT_FALSE(DeleteFileW(path.c_str()));
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
        // A file keeps its attributes when it is moved, so without this the DeleteFileW of the
        // moved name below would be refused too.
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));

        ASSERT_TRUE(MoveFileExW(path.c_str(), moved.c_str(), 0));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
        EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        EXPECT_FALSE(CreateDirectoryW(folder.c_str(), nullptr));
        // An existing directory gives ERROR_ALREADY_EXISTS, while CREATE_NEW on an existing file
        // gave ERROR_FILE_EXISTS above.
        EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
        EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY),
                  GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
        EXPECT_FALSE(MoveFileExW(moved.c_str(), folder.c_str(), MOVEFILE_REPLACE_EXISTING))
            << "a directory is never replaced";
        // Also shows that the refused move left both the file and the directory in place.
        EXPECT_EQ((std::set<Wide>{W(name + u"~"), W(name + u"_d")}), ListWide(directory));

        HANDLE read = CreateFileW(moved.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, read);
        // Must come before DeleteFileW: the handle was opened with share mode 0, which keeps the
        // file from being deleted.
        if (read != INVALID_HANDLE_VALUE) CloseHandle(read);

        EXPECT_TRUE(DeleteFileW(moved.c_str()));
        EXPECT_FALSE(DeleteFileW(folder.c_str())) << "a directory is not a file";
        EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
        EXPECT_EQ(std::set<Wide>{}, ListWide(directory));
    }
}

TEST(WideFileCallsTest, FullPathsAndTheTemporaryDirectoryAreTheAnsiOnesInWideText) {
    TempDirectory temp;
    const Wide directory = WidePath(temp.Path());
    const Wide hangul = W(u"\uD55C\uAD6D\uC5B4"), emoji = W(u"\xD83D\xDE00.txt");

    WCHAR buffer[MAX_PATH];
    WCHAR* filePart = nullptr;
    // The Hangul directory is not created in this test: ".." is resolved in the text alone, so
    // that component drops out and the emoji name follows the temporary directory directly.
    const Wide name = directory + hangul + W(u"\\..\\") + emoji;
    DWORD length = GetFullPathNameW(name.c_str(), MAX_PATH, buffer, &filePart);
    EXPECT_EQ(directory + emoji, Wide(buffer, length));
    EXPECT_EQ(buffer + directory.size(), filePart);
    // The size needed counts the terminator, the length of a successful call does not: a path of
    // 20 units gives 20 there and 21 here.
    EXPECT_EQ(length + 1, GetFullPathNameW(name.c_str(), 0, nullptr, nullptr))
        << "a size of 0 asks for the size needed";
    length = GetFullPathNameW((directory + hangul + W(u"\\")).c_str(), MAX_PATH, buffer, &filePart);
    EXPECT_EQ(directory + hangul + W(u"\\"), Wide(buffer, length));
    EXPECT_EQ(nullptr, filePart);

    char ansi[MAX_PATH];
    DWORD ansiLength = GetTempPathA(MAX_PATH, ansi);
    length = GetTempPathW(MAX_PATH, buffer);
    // Without this, two failed calls would give two empty texts that compare equal.
    ASSERT_GT(length, 0u);
    EXPECT_EQ(WidePath(std::string(ansi, ansiLength)), Wide(buffer, length));
    EXPECT_EQ(length + 1, GetTempPathW(0, nullptr));
}

TEST(WideFileCallsTest, TheCurrentDirectoryMayHaveAnyName) {
    TempDirectory temp;
    const Wide directory = WidePath(temp.Path()) + W(u"caf\u00E9 \xD83D\xDE00");
    ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr));
    WCHAR previous[MAX_PATH], now[MAX_PATH], full[MAX_PATH];
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, previous));
#ifdef _WIN32
    ASSERT_TRUE(SetCurrentDirectoryW(directory.c_str()));
#else
    // The ANSI call cannot name it: é has no code page 932 form.
    std::string host;
    ASSERT_TRUE(win32::ToHostPath(directory.c_str(), host));
    ASSERT_EQ(0, chdir(host.c_str()));
#endif
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, now);
    // A relative name, so the result starts with the current directory; "x" need not exist, as
    // ".." takes it away again.
    const DWORD fullLength = GetFullPathNameW(W(u"x\\..\\\u03B1").c_str(), MAX_PATH, full, nullptr);
#ifdef _WIN32
    // Restored before the checks and the removal, since Windows does not remove a directory that
    // is a process's current one.
    ASSERT_TRUE(SetCurrentDirectoryW(previous));
#else
    std::string back;
    ASSERT_TRUE(win32::ToHostPath(previous, back));
    ASSERT_EQ(0, chdir(back.c_str()));
#endif
    EXPECT_EQ(directory, Wide(now, length));
    EXPECT_EQ(directory + W(u"\\\u03B1"), Wide(full, fullLength));
    EXPECT_TRUE(RemoveDirectoryW(directory.c_str()));
}

}  // namespace
