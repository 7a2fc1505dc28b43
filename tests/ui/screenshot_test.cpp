// Pictures of the password dialog, the progress window and a warning box,
// saved under build/win32/screenshots, and the font the dialogs really got:
// the Japanese texts must be legible.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "archive/report/message_parts.h"
#include "box_user.h"
#include "dialog_driver.h"
#include "own_templates.h"
#include "screen_capture.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_interaction.h"
#include "ui/message_pump.h"
#include "ui/messages.h"
#include "util/module_instance.h"

namespace {

// What the dialog's font turned into when drawn.
struct RealizedFont {
    std::string requestedFace;
    std::string face;
    int charset = -1;
    bool hasKana = false;
};

RealizedFont FontOf(HWND dialog) {
    RealizedFont font;
    auto handle = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA requested = {};
    if (!handle || !GetObjectA(handle, sizeof requested, &requested)) return font;
    font.requestedFace = requested.lfFaceName;
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, handle);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    font.face = face;
    font.charset = GetTextCharset(dc);
    WORD glyph = 0xFFFF;
    font.hasKana = GetGlyphIndicesW(dc, L"\u30d1", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
                   glyph != 0xFFFF;
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return font;
}

// The face the template names is the one drawn with (under Wine through the
// prefix's font replacement; without it Wine falls back to another face).
void ExpectJapaneseFont(const RealizedFont& font) {
    EXPECT_EQ("ＭＳ Ｐゴシック", font.requestedFace);
    EXPECT_EQ("ＭＳ Ｐゴシック", font.face);
    EXPECT_EQ(SHIFTJIS_CHARSET, font.charset) << font.face;
    EXPECT_TRUE(font.hasKana) << font.face;
}

// Lets the window paint and the display catch up before a picture is taken.
void Settle() {
    for (int i = 0; i < 10; ++i) {
        PumpMessages();
        Sleep(20);
    }
}

// A picture that is not blank, written under the build tree.
void ExpectSaved(const Picture& picture, const std::string& name) {
    EXPECT_GT(picture.width, 100);
    EXPECT_GT(ColourCount(picture), 3u) << name << " looks blank";
    std::string path = SaveScreenshot(picture, name);
    EXPECT_FALSE(path.empty()) << name;
}

using ScreenshotTest = OwnTemplatesTest;

TEST_F(ScreenshotTest, PasswordDialog) {
    DialogInteraction dialogs;
    RealizedFont font;
    Picture picture;
    {
        UserThread user([&] {
            HWND dialog = WaitForDialog(kBoxCaption);
            if (!dialog) return;
            SendDlgItemMessageA(dialog, PASSWORD_EDIT, WM_SETTEXT, 0,
                                reinterpret_cast<LPARAM>("himitsu"));
            Sleep(200);
            font = FontOf(dialog);
            picture = CaptureWindow(dialog);
            PressButton(dialog, IDOK);
        });
        EXPECT_STREQ("himitsu", dialogs.AskPassword({.id = MessageId::PasswordPrompt}));
    }
    ExpectJapaneseFont(font);
    ExpectSaved(picture, "password_dialog");
}

TEST_F(ScreenshotTest, ProgressWindow) {
    DialogInteraction dialogs;
    dialogs.BeginProgress(0);
    ASSERT_NE(nullptr, dialogs.progressWindow);
    dialogs.ShowStatus(
        {.id = MessageId::InFileStatus, .paths = {"日本語の文書.txt"}, .numbers = {12345}});
    dialogs.SetUpperProgress(60);
    dialogs.SetLowerProgress(35);
    Settle();
    ExpectJapaneseFont(FontOf(dialogs.progressWindow));
    ExpectSaved(CaptureWindow(dialogs.progressWindow), "progress_window");
}

TEST_F(ScreenshotTest, WarningBox) {
    DialogInteraction dialogs;
    Picture picture;
    {
        UserThread user([&] {
            HWND box = WaitForDialog(kBoxCaption);
            if (!box) return;
            Sleep(200);
            picture = CaptureWindow(box);
            PressButton(box, IDOK);
        });
        dialogs.ShowWarning({.id = MessageId::OutputOpenFailed, .paths = {"日本語の文書.txt"}});
    }
    ExpectSaved(picture, "warning_box");
}

}  // namespace
