// The public header include/kq5.h against the library as built: its pointer
// types are those of the declarations the library is compiled with and those
// the tests call through, its ordinals find the exports its names find, and
// its file name is the one the build gives the library.
#include <gtest/gtest.h>
#include <windows.h>

#include <type_traits>

#include "api/kq5_exports.h"
#include "kq5.h"
#include "kq5_host.h"

// Checks one public header in two stages. While compiling, two groups of assertions compare its
// function pointer types, first with the declared functions and then with the tests' own aliases,
// so a differing parameter, return type or calling convention stops the build. At run time, one
// test compares the file name and the other loads the library and looks up its exports by name and
// by ordinal.
static_assert(std::is_same_v<PFN_KQ5, decltype(&Kq5)>);
static_assert(std::is_same_v<PFN_KQ5GETVERSION, decltype(&Kq5GetVersion)>);
static_assert(std::is_same_v<PFN_KQ5GETRUNNING, decltype(&Kq5GetRunning)>);
static_assert(std::is_same_v<PFN_KQ5CONFIGDIALOG, decltype(&Kq5ConfigDialog)>);
static_assert(std::is_same_v<PFN_KQ5CHECKARCHIVE, decltype(&Kq5CheckArchive)>);
static_assert(std::is_same_v<PFN_KQ5GETFILECOUNT, decltype(&Kq5GetFileCount)>);
static_assert(std::is_same_v<PFN_KQ5QUERYFUNCTIONLIST, decltype(&Kq5QueryFunctionList)>);
static_assert(std::is_same_v<PFN_KQ5W, decltype(&Kq5W)>);
static_assert(std::is_same_v<PFN_KQ5CHECKARCHIVEW, decltype(&Kq5CheckArchiveW)>);
static_assert(std::is_same_v<PFN_KQ5GETFILECOUNTW, decltype(&Kq5GetFileCountW)>);

// With the group above, this also makes each alias equal to its declaration, so a signature has to
// change in all three places together.
static_assert(std::is_same_v<PFN_KQ5, Kq5Function>);
static_assert(std::is_same_v<PFN_KQ5GETVERSION, GetVersionFunction>);
static_assert(std::is_same_v<PFN_KQ5GETRUNNING, GetRunningFunction>);
static_assert(std::is_same_v<PFN_KQ5CONFIGDIALOG, ConfigDialogFunction>);
static_assert(std::is_same_v<PFN_KQ5CHECKARCHIVE, CheckArchiveFunction>);
static_assert(std::is_same_v<PFN_KQ5GETFILECOUNT, GetFileCountFunction>);
static_assert(std::is_same_v<PFN_KQ5QUERYFUNCTIONLIST, QueryFunctionListFunction>);
static_assert(std::is_same_v<PFN_KQ5W, Kq5WFunction>);
static_assert(std::is_same_v<PFN_KQ5CHECKARCHIVEW, CheckArchiveWFunction>);
static_assert(std::is_same_v<PFN_KQ5GETFILECOUNTW, GetFileCountWFunction>);

TEST(PublicHeaderTest, NamesTheLibraryAsBuilt) {
    EXPECT_STREQ(KQ5_DLL_NAME, KQ5_LIBRARY_FILE);
}

TEST(PublicHeaderTest, ItsOrdinalsFindTheExportsItsNamesFind) {
    HMODULE library = LoadLibraryA(LibraryPath().c_str());
    // A failed load ends the test here, before any lookup, with nothing to free.
    ASSERT_NE(nullptr, library) << LibraryPath();
    const struct {
        const char* name;
        int ordinal;
    } exports[] = {
        {"Kq5", KQ5_ORDINAL_KQ5},
        {"Kq5GetVersion", KQ5_ORDINAL_GETVERSION},
        {"Kq5GetRunning", KQ5_ORDINAL_GETRUNNING},
        {"Kq5ConfigDialog", KQ5_ORDINAL_CONFIGDIALOG},
        {"Kq5CheckArchive", KQ5_ORDINAL_CHECKARCHIVE},
        {"Kq5GetFileCount", KQ5_ORDINAL_GETFILECOUNT},
        {"Kq5QueryFunctionList", KQ5_ORDINAL_QUERYFUNCTIONLIST},
        {"Kq5W", KQ5_ORDINAL_KQ5W},
        {"Kq5CheckArchiveW", KQ5_ORDINAL_CHECKARCHIVEW},
        {"Kq5GetFileCountW", KQ5_ORDINAL_GETFILECOUNTW},
    };
    for (const auto& e : exports) {
        FARPROC byName = GetProcAddress(library, e.name);
        // Needed beside the comparison below: two failed lookups both give null and would count as
        // equal.
        EXPECT_NE(nullptr, byName) << e.name;
        // The ordinal travels as the pointer value itself, so 3 becomes address 3, which
        // GetProcAddress takes as a number and not as a string.
        EXPECT_EQ(byName, GetProcAddress(library, MAKEINTRESOURCEA(e.ordinal))) << e.name;
    }
    // Reached even after mismatches, since EXPECT failures let the loop go on.
    FreeLibrary(library);
}
