// KQ5.DLL as a host program sees it: loaded at run time, its exports found by
// name and by ordinal, its version resource, and its load and unload.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "dialog_driver.h"
#include "test_files.h"

namespace {

typedef int(WINAPI* Kq5Function)(HWND, LPCSTR, LPSTR, DWORD);
typedef WORD(WINAPI* GetVersionFunction)();
typedef BOOL(WINAPI* GetRunningFunction)();
typedef BOOL(WINAPI* ConfigDialogFunction)(HWND, LPSTR, int);
typedef BOOL(WINAPI* CheckArchiveFunction)(LPCSTR, int);
typedef int(WINAPI* GetFileCountFunction)(LPCSTR);
typedef BOOL(WINAPI* QueryFunctionListFunction)(int);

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
};

std::string LibraryPath() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe(path, length);
    return exe.substr(0, exe.rfind('\\') + 1) + "KQ5.DLL";
}

// The private directories ("kqt*.tmp") in the temporary directory.
std::set<std::string> WorkDirectories() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::set<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((std::string(temp) + "kqt*.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return found;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            found.insert(std::string(temp) + data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

// The one directory that appeared since before.
std::string NewWorkDirectory(const std::set<std::string>& before) {
    std::string created;
    for (const std::string& d : WorkDirectories()) {
        if (!before.count(d)) {
            EXPECT_TRUE(created.empty()) << "more than one new directory: " << d;
            created = d;
        }
    }
    return created;
}

// One of the data directories (exports, imports, ...) of a loaded module.
const void* DirectoryOf(HMODULE module, int index) {
    auto* base = reinterpret_cast<const BYTE*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    return base + nt->OptionalHeader.DataDirectory[index].VirtualAddress;
}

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
    EXPECT_EQ(nullptr, GetProcAddress(library, MAKEINTRESOURCEA(3))) << "reserved, unfilled";
    EXPECT_EQ(nullptr, GetProcAddress(library, "Kq5@16")) << "no decorated names";
}

TEST_F(Kq5DllTest, ExportTableSpansOrdinalsOneToEighteen) {
    auto* base = reinterpret_cast<const BYTE*>(library);
    auto* table = static_cast<const IMAGE_EXPORT_DIRECTORY*>(
        DirectoryOf(library, IMAGE_DIRECTORY_ENTRY_EXPORT));
    EXPECT_EQ(1u, table->Base);
    EXPECT_EQ(18u, table->NumberOfFunctions);
    EXPECT_EQ(7u, table->NumberOfNames);
    EXPECT_STREQ("KQ5.DLL", reinterpret_cast<const char*>(base + table->Name));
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
