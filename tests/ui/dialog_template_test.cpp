// The dialog templates as KQ5.DLL carries them: read back from the built
// library, loaded as a data file, in the classic format.
#include "dialog_template.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ui/dialog_ids.h"

namespace {

std::string LibraryPath() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string program(path, length);
    return program.substr(0, program.rfind('\\') + 1) + KQ5_DLL_NAME;
}

struct Control {
    int id;
    const char* className;
    const char16_t* text;
    uint32_t style;
    int x, y, width, height;
};

struct Expected {
    int id;
    const char16_t* caption;
    int width, height;
    std::vector<Control> controls;
};

const Expected kTemplates[] = {
    {PASSWORD_DIALOG,
     u"KQ5.DLL",
     239,
     55,
     {
         {IDOK, "button", u"OK", 0x50000001, 200, 30, 32, 17},
         {PASSWORD_EDIT, "edit", u"", 0x508300A0, 7, 32, 190, 14},
         {PROMPT_TEXT, "static", u"", 0x50020000, 7, 7, 225, 18},
     }},
    {PROGRESS_DIALOG,
     u"",
     219,
     83,
     {
         {IDCANCEL, "button", u"&Cancel", 0x50010000, 85, 59, 49, 17},
         {UPPER_BAR, "msctls_progress32", u"Progress1", 0x50800000, 7, 28, 205, 12},
         {LOWER_BAR, "msctls_progress32", u"Progress1", 0x50800000, 7, 43, 205, 12},
         {STATUS_LINE, "static", u"", 0x50020200, 7, 7, 205, 16},
     }},
};

class DialogTemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        library = LoadLibraryExA(LibraryPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, library) << LibraryPath();
    }
    void TearDown() override { FreeLibrary(library); }

    HMODULE library = nullptr;
};

TEST_F(DialogTemplateTest, TemplatesHaveTheListedLayout) {
    for (const Expected& expected : kTemplates) {
        SCOPED_TRACE(expected.id);
        // Language-neutral resources.
        HRSRC resource = FindResourceExA(library, RT_DIALOG, MAKEINTRESOURCEA(expected.id),
                                         MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
        ASSERT_NE(nullptr, resource);
        const void* data = LockResource(LoadResource(library, resource));
        DialogTemplate dialog;
        ASSERT_TRUE(ParseDialogTemplate(data, SizeofResource(library, resource), dialog));
        ASSERT_FALSE(dialog.extended);
        // WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT: no system menu.
        EXPECT_EQ(0x80C000C0u, dialog.style);
        EXPECT_EQ(0u, dialog.extendedStyle);
        EXPECT_EQ(0, dialog.x);
        EXPECT_EQ(0, dialog.y);
        EXPECT_EQ(expected.width, dialog.width);
        EXPECT_EQ(expected.height, dialog.height);
        EXPECT_EQ(u"", dialog.menu);
        EXPECT_EQ(u"", dialog.className);
        EXPECT_EQ(expected.caption, dialog.caption);
        EXPECT_EQ(9, dialog.pointSize);
        EXPECT_EQ(u"ＭＳ Ｐゴシック", dialog.face);
        ASSERT_EQ(expected.controls.size(), dialog.items.size());
        for (size_t i = 0; i < dialog.items.size(); ++i) {
            const Control& want = expected.controls[i];
            const TemplateItem& item = dialog.items[i];
            SCOPED_TRACE(want.id);
            EXPECT_EQ(want.id, item.id);
            EXPECT_EQ(want.className, item.className);
            EXPECT_EQ(want.text, item.text);
            EXPECT_EQ(want.style, item.style);
            EXPECT_EQ(0u, item.extendedStyle);
            EXPECT_EQ(want.x, item.x);
            EXPECT_EQ(want.y, item.y);
            EXPECT_EQ(want.width, item.width);
            EXPECT_EQ(want.height, item.height);
        }
    }
}

}  // namespace
