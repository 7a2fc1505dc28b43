// KQ5.DLL as a host program sees it: loaded at run time, its exports found by
// name and by ordinal, its version resource, its archive queries, and its
// load and unload.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstring>
#include <cwchar>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "archive_builder.h"
#include "dialog_driver.h"
#include "kq5_host.h"
#include "test_files.h"

namespace {

struct Export {
    const char* name;
    WORD ordinal;
};
const Export exports[] = {
    {"Kq5", 1},
    {"Kq5GetVersion", 2},
    {"Kq5GetRunning", 10},
    {"Kq5ConfigDialog", 11},
    {"Kq5CheckArchive", 12},
    {"Kq5GetFileCount", 17},
    {"Kq5QueryFunctionList", 18},
    // The UTF-16 twins, at the ANSI export's ordinal plus 100.
    {"Kq5W", 101},
    {"Kq5CheckArchiveW", 112},
    {"Kq5GetFileCountW", 117},
};

// A code page path as UTF-16, the host's way of naming the same file.
std::wstring Wide(const std::string& path) {
    std::wstring wide(path.size() + 1, L'\0');
    const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(),
                                          static_cast<int>(wide.size()));
    wide.resize(units > 0 ? static_cast<size_t>(units) - 1 : 0);
    return wide;
}
// The one directory that appeared since before.
std::string NewWorkDirectory(const std::set<std::string>& before) {
    std::string created;
    for (const std::string& d : WorkDirectories()) {
        if (!before.count(d)) {
            EXPECT_TRUE(created.empty()) << "more than one new directory: " << d;
            created = d.substr(0, d.size() - 1);
        }
    }
    return created;
}

// One of the data directories (exports, imports, ...) of a loaded module.
const void* DirectoryOf(HMODULE module, int index) {
    auto* base = reinterpret_cast<const BYTE*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return base + nt->OptionalHeader.DataDirectory[index].VirtualAddress;
}

BOOL CALLBACK CollectDialog(HWND window, LPARAM parameter) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[64];
    if (process == GetCurrentProcessId() && GetClassNameA(window, className, sizeof className) &&
        lstrcmpA(className, "#32770") == 0) {
        reinterpret_cast<std::set<HWND>*>(parameter)->insert(window);
    }
    return TRUE;
}

// The top-level dialogs and boxes (class "#32770") of this process, shown or not.
std::set<HWND> DialogsOfThisProcess() {
    std::set<HWND> found;
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The captions of the dialogs that appeared while the calls ran, and of those
// still there right after them. A helper thread closes each one it sees, so
// that a call that asks for a password returns and the test fails at once
// instead of waiting for the timeout.
std::vector<std::string> DialogsDuring(const std::function<void()>& calls) {
    std::vector<std::string> captions;
    std::set<HWND> seen;
    auto look = [&] {
        for (HWND dialog : DialogsOfThisProcess()) {
            if (!seen.insert(dialog).second) continue;
            captions.push_back(WindowText(dialog));
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
    };
    std::atomic<bool> done{false};
    std::thread watch([&] {
        while (!done) {
            look();
            Sleep(10);
        }
    });
    calls();
    done = true;
    watch.join();
    look();
    return captions;
}

const std::vector<Entry> kEntries = {
    {"docs\\a.txt", "alpha alpha alpha", 1000},
    {"docs\\b.txt", "", 2000},
    {"c.bin", std::string("\0\1\2\3", 4), 3000},
};

class Kq5DllTest : public ::testing::Test {
  protected:
    void SetUp() override {
        library = LoadLibraryA(LibraryPath().c_str());
        ASSERT_NE(nullptr, library) << LibraryPath();
    }
    void TearDown() override { FreeLibrary(library); }
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }
    HMODULE library = nullptr;
};

TEST_F(Kq5DllTest, EveryExportIsFoundByNameAndByItsOrdinal) {
    for (const Export& e : exports) {
        FARPROC byName = GetProcAddress(library, e.name);
        FARPROC byOrdinal = GetProcAddress(library, MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(nullptr, byName) << e.name;
        EXPECT_EQ(byName, byOrdinal) << e.name;
    }
    for (WORD unfilled : {3, 19, 100, 102, 118}) {
        EXPECT_EQ(nullptr, GetProcAddress(library, MAKEINTRESOURCEA(unfilled))) << unfilled;
    }
    EXPECT_EQ(nullptr, GetProcAddress(library, "Kq5@16")) << "no decorated names";
    EXPECT_EQ(nullptr, GetProcAddress(library, "Kq5W@16")) << "no decorated names";
}

TEST_F(Kq5DllTest, ExportTableSpansOrdinalsOneTo117) {
    auto* base = reinterpret_cast<const BYTE*>(library);
    auto* table = static_cast<const IMAGE_EXPORT_DIRECTORY*>(
        DirectoryOf(library, IMAGE_DIRECTORY_ENTRY_EXPORT));
    EXPECT_EQ(1u, table->Base);
    EXPECT_EQ(117u, table->NumberOfFunctions);
    EXPECT_EQ(10u, table->NumberOfNames);
    EXPECT_STREQ(KQ5_DLL_NAME, reinterpret_cast<const char*>(base + table->Name));
}

TEST_F(Kq5DllTest, ImportsOnlySystemLibraries) {
    auto* base = reinterpret_cast<const BYTE*>(library);
    auto* import = static_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
        DirectoryOf(library, IMAGE_DIRECTORY_ENTRY_IMPORT));
    const std::set<std::string> system = {"KERNEL32.DLL", "USER32.DLL", "COMCTL32.DLL",
                                          "MSVCRT.DLL",   "GDI32.DLL",  "ADVAPI32.DLL"};
    for (; import->Name != 0; ++import) {
        std::string name = reinterpret_cast<const char*>(base + import->Name);
        for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(system.count(name)) << name;
    }
}

TEST_F(Kq5DllTest, VersionResource) {
    std::string path = LibraryPath();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(0x00000000u, fixed->dwFileVersionMS);
    EXPECT_EQ(0x00070000u, fixed->dwFileVersionLS);
    EXPECT_EQ(0x00000000u, fixed->dwProductVersionMS);
    EXPECT_EQ(0x00070000u, fixed->dwProductVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);
    EXPECT_EQ(static_cast<DWORD>(VOS__WINDOWS32), fixed->dwFileOS);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    ASSERT_EQ(4u, length);
    EXPECT_EQ(0x0411, translation[0]);
    EXPECT_EQ(1200, translation[1]);

    struct Value {
        const char* name;
        const char* text;
    } values[] = {
        {"FileDescription", "KQ5 decode/encode DLL"},
        {"FileVersion", "0.07"},
        {"ProductVersion", "0.07"},
        {"InternalName", "Kq5"},
        {"OriginalFilename", "Kq5.dll"},
        {"ProductName", "Kq5.dll"},
    };
    for (const Value& v : values) {
        char* text = nullptr;
        std::string query = std::string("\\StringFileInfo\\041104B0\\") + v.name;
        ASSERT_TRUE(
            VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
            << v.name;
        EXPECT_STREQ(v.text, text) << v.name;
    }
}

TEST_F(Kq5DllTest, QueriesAnswerFromTheirArguments) {
    EXPECT_EQ(7, Get<GetVersionFunction>("Kq5GetVersion")());
    EXPECT_FALSE(Get<GetRunningFunction>("Kq5GetRunning")());
    auto query = Get<QueryFunctionListFunction>("Kq5QueryFunctionList");
    for (int yes : {0, 1, 8, 19}) EXPECT_TRUE(query(yes)) << yes;
    for (int no : {-1, 2, 7, 9, 18, 20, INT_MIN, INT_MAX}) EXPECT_FALSE(query(no)) << no;
}

TEST_F(Kq5DllTest, Kq5EmptiesTheOutputBufferAndNothingElse) {
    auto kq5 = Get<Kq5Function>("Kq5");
    char output[8];
    std::memcpy(output, "ABCDEFG", 8);
    EXPECT_EQ(-1, kq5(nullptr, "", output, 0));
    EXPECT_STREQ("ABCDEFG", output) << "a size of 0 leaves the buffer alone";
    for (const char* command : {"", "q archive", "   "}) {
        std::memcpy(output, "ABCDEFG", 8);
        EXPECT_EQ(-1, kq5(nullptr, command, output, sizeof output)) << command;
        EXPECT_EQ('\0', output[0]);
        EXPECT_EQ(0, std::memcmp(output + 1, "BCDEFG", 7));
    }
    // The same contract in WCHARs for Kq5W, also for a text it cannot spell.
    auto kq5w = Get<Kq5WFunction>("Kq5W");
    WCHAR wide[4] = {L'A', L'B', L'C', L'\0'};
    EXPECT_EQ(-1, kq5w(nullptr, L"", wide, 0));
    EXPECT_EQ(std::wstring(L"ABC"), wide) << "a size of 0 leaves the buffer alone";
    for (const wchar_t* command : {L"", L"q archive", L"q \U0001F600", L"   "}) {
        std::wmemcpy(wide, L"ABC", 4);
        EXPECT_EQ(-1, kq5w(nullptr, command, wide, 4));
        EXPECT_EQ(L'\0', wide[0]);
        EXPECT_EQ(std::wstring(L"BC"), wide + 1);
    }
    EXPECT_EQ(-1, kq5w(nullptr, nullptr, nullptr, 0)) << "no command at all";
    EXPECT_FALSE(Get<GetRunningFunction>("Kq5GetRunning")()) << "not running after the call";
}

TEST_F(Kq5DllTest, ConfigDialogShowsTheVersionAndAnswersOkAndCancel) {
    auto config = Get<ConfigDialogFunction>("Kq5ConfigDialog");
    struct Case {
        int button;  // 0: the box's close command
        BOOL expected;
    } cases[] = {{IDOK, TRUE}, {IDCANCEL, FALSE}, {0, FALSE}};
    for (const Case& c : cases) {
        std::string text;
        BOOL result;
        char options[4] = "xyz";
        {
            UserThread user([&] {
                HWND box = WaitForDialog("Info");
                if (!box) return;
                text = DialogItemText(box, 0xFFFF);  // the message text of a box
                if (c.button) {
                    PressButton(box, c.button);
                } else {
                    PostMessageA(box, WM_CLOSE, 0, 0);
                }
            });
            result = config(nullptr, options, 0);
        }
        EXPECT_EQ(c.expected, result) << c.button;
        EXPECT_EQ("KQ5.DLL\n\nVersion 0.07", text);
        EXPECT_EQ('\0', options[0]);
    }
    UserThread user([] {
        if (HWND box = WaitForDialog("Info")) PressButton(box, IDOK);
    });
    EXPECT_TRUE(config(nullptr, nullptr, 0)) << "a null option buffer is allowed";
}

TEST_F(Kq5DllTest, ArchiveQueriesAnswerSilently) {
    auto check = Get<CheckArchiveFunction>("Kq5CheckArchive");
    auto count = Get<GetFileCountFunction>("Kq5GetFileCount");
    auto checkW = Get<CheckArchiveWFunction>("Kq5CheckArchiveW");
    auto countW = Get<GetFileCountWFunction>("Kq5GetFileCountW");
    // Only the header can give this count (the directory block of 52 bytes
    // has room for 5 entries at most).
    const int32_t five = 5;
    BuildOptions protect;
    protect.password = "pw";
    protect.fileCount = &five;
    BuildOptions selfExtracting;
    selfExtracting.selfExtracting = true;
    // Sizes of 1 GiB over the data the header announces.
    const std::string gigabytes = GigabyteSizesBlock(kEntries);
    BuildOptions lying;
    lying.directoryBlock = &gigabytes;
    // A directory of 2 GiB: more than a 32-bit process can hold, an archive
    // (of empty names) for a 64-bit one.
    const bool holdsManyNames = sizeof(void*) == 8;
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        BOOL isArchive;
        int count;
    } cases[] = {
        {"plain", BuildArchive(kEntries), TRUE, 3},
        {"protected", BuildArchive(kEntries, protect), TRUE, 5},
        {"self-extracting", BuildArchive(kEntries, selfExtracting), TRUE, 3},
        {"text", std::string(200, 't'), FALSE, -1},
        {"sizes beyond the data", BuildArchive(kEntries, lying), FALSE, -1},
        {"238 million names", EmptyNamesArchive(238000000), holdsManyNames,
         holdsManyNames ? 238000000 : -1},
        {"missing", "", FALSE, -1},
    };
    TempDirectory temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp / (std::string(c.what) + ".kq5");
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteWholeFile(path, c.bytes));
        }
        BOOL isArchive = -2, isArchiveW = -2;
        int files = -2, filesW = -2;
        std::vector<std::string> dialogs = DialogsDuring([&] {
            isArchive = check(path.c_str(), 0);
            files = count(path.c_str());
            isArchiveW = checkW(Wide(path).c_str(), 0);
            filesW = countW(Wide(path).c_str());
        });
        EXPECT_EQ(c.isArchive, isArchive);
        EXPECT_EQ(c.count, files);
        EXPECT_EQ(c.isArchive, isArchiveW);
        EXPECT_EQ(c.count, filesW);
        for (const std::string& caption : dialogs) ADD_FAILURE() << "a dialog: " << caption;
        // Closed again: a file that is still open cannot be deleted.
        if (!c.bytes.empty()) {
            EXPECT_TRUE(DeleteFileA(path.c_str()));
        }
    }
    // A host may pass no name at all.
    std::vector<std::string> dialogs = DialogsDuring([&] {
        EXPECT_FALSE(check(nullptr, 0));
        EXPECT_EQ(-1, count(nullptr));
        EXPECT_FALSE(checkW(nullptr, 0));
        EXPECT_EQ(-1, countW(nullptr));
    });
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(Kq5DllTest, ArchiveQueriesCutALongNameTo259Bytes) {
    // The archive's path is exactly 259 bytes; the long name itself names
    // nothing.
    TempDirectory temp;
    const std::string archive = temp.PathOfLength(259, ".kq5");
    ASSERT_EQ(259u, archive.size()) << temp.Path();
    ASSERT_TRUE(WriteWholeFile(archive, BuildArchive(kEntries)));
    const std::string longName = archive + std::string(100, 'x') + ".kq5";
    EXPECT_TRUE(Get<CheckArchiveFunction>("Kq5CheckArchive")(longName.c_str(), 0));
    EXPECT_EQ(3, Get<GetFileCountFunction>("Kq5GetFileCount")(longName.c_str()));
    // The wide twins cut at 259 units, and so find the same archive.
    EXPECT_TRUE(Get<CheckArchiveWFunction>("Kq5CheckArchiveW")(Wide(longName).c_str(), 0));
    EXPECT_EQ(3, Get<GetFileCountWFunction>("Kq5GetFileCountW")(Wide(longName).c_str()));
}

// An archive whose name code page 932 cannot spell is there, but the names
// the library works with are code page 932 text: the wide queries answer as
// for a file that is not there, and never for another file that a best fit
// would name.
TEST_F(Kq5DllTest, WideQueriesRefuseANameWithoutACodePage932Form) {
    TempDirectory temp;
    const std::wstring directory = Wide(temp.Path());
    const std::string archive = BuildArchive(kEntries);
    // The best fits of "〜" and "¥": the archives a lossy conversion would open.
    ASSERT_TRUE(WriteWholeFile(temp / "\x81\x60.kq5", archive));  // "～"
    ASSERT_TRUE(WriteWholeFile(temp / ".kq5", archive));          // "¥.kq5" as "\\.kq5"
    for (const std::wstring name :
         {L"\U0001F600.kq5", L"\uD55C.kq5", L"\u301C.kq5", L"\u00A5.kq5"}) {
        const std::wstring path = directory + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        WriteFile(file, archive.data(), static_cast<DWORD>(archive.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(archive.size(), written);
        std::vector<std::string> dialogs = DialogsDuring([&] {
            EXPECT_FALSE(Get<CheckArchiveWFunction>("Kq5CheckArchiveW")(path.c_str(), 0));
            EXPECT_EQ(-1, Get<GetFileCountWFunction>("Kq5GetFileCountW")(path.c_str()));
        });
        EXPECT_TRUE(dialogs.empty());
        EXPECT_TRUE(DeleteFileW(path.c_str()));
    }
}

TEST(Kq5DllLoadTest, EachLoadHasItsOwnWorkDirectoryGoneAfterUnload) {
    std::set<std::string> before = WorkDirectories();
    HMODULE first = LoadLibraryA(LibraryPath().c_str());
    ASSERT_NE(nullptr, first);
    std::string firstDirectory = NewWorkDirectory(before);
    ASSERT_FALSE(firstDirectory.empty());

    // A second copy of the file is a second library with its own attach.
    TempDirectory temp;
    std::string copy = temp / "KQ5COPY.DLL";
    ASSERT_TRUE(CopyFileA(LibraryPath().c_str(), copy.c_str(), FALSE));
    std::set<std::string> withFirst = WorkDirectories();
    HMODULE second = LoadLibraryA(copy.c_str());
    ASSERT_NE(nullptr, second);
    std::string secondDirectory = NewWorkDirectory(withFirst);
    EXPECT_FALSE(secondDirectory.empty());
    EXPECT_NE(firstDirectory, secondDirectory);

    // What a command left there goes with the library, read-only copies too.
    ASSERT_TRUE(CreateDirectoryA((firstDirectory + "\\staging").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(firstDirectory + "\\staging\\input", "x"));
    ASSERT_TRUE(
        SetFileAttributesA((firstDirectory + "\\staging\\input").c_str(), FILE_ATTRIBUTE_READONLY));
    FreeLibrary(first);
    EXPECT_FALSE(Exists(firstDirectory));
    EXPECT_TRUE(Exists(secondDirectory));
    FreeLibrary(second);
    EXPECT_FALSE(Exists(secondDirectory));
}

}  // namespace
