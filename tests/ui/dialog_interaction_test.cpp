// The dialog interaction with the real message boxes, password dialog and
// progress window, driven from a helper thread as a host program's user
// would. The templates are linked into this program, and moduleInstance
// points at it, as it points at KQ5.DLL in the library.
#include "ui/dialog_interaction.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "archive/report/message_parts.h"
#include "box_user.h"
#include "dialog_driver.h"
#include "own_templates.h"
#include "ui/dialog_ids.h"
#include "ui/japanese_texts.h"
#include "ui/messages.h"
#include "util/module_instance.h"

namespace {

// A host program's top-level window at a given place.
class HostWindow {
  public:
    HostWindow(int x, int y, int width, int height) {
        window = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    ~HostWindow() { DestroyWindow(window); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND window;
};

RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

int Width(const RECT& rect) {
    return rect.right - rect.left;
}
int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

bool IsCentredOnScreen(const RECT& rect) {
    return rect.left == (GetSystemMetrics(SM_CXSCREEN) - Width(rect)) / 2 &&
           rect.top == (GetSystemMetrics(SM_CYSCREEN) - Height(rect)) / 2;
}

int BarRangeLow(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, PBM_GETRANGE, TRUE, 0));
}
int BarRangeHigh(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, PBM_GETRANGE, FALSE, 0));
}
int BarPosition(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, PBM_GETPOS, 0, 0));
}

using DialogTest = OwnTemplatesTest;

enum class Call { Warning, Info, Question };

TEST_F(DialogTest, MessageBoxesFollowTheFlags) {
    const Message extractionDone{.id = MessageId::ExtractionFinished, .numbers = {1000}};
    const Message creationDone{.id = MessageId::CreationFinished, .numbers = {250, 1, 1, 1}};
    const Message passwordNotice{.id = MessageId::ExtractionPasswordNotice, .text = "KQ5-ABCD"};
    const Message compareDone{.id = MessageId::CompareFinishedEqual, .numbers = {1000}};
    const Message warning{.id = MessageId::NotAnArchive, .archive = "a.kq5"};
    const Message question{.id = MessageId::FilesExist, .numbers = {1234}};
    const std::string warningText =
        "ファイル(a.kq5)はＫＱ圧縮されているファイルではありません。\n解凍処理を中止します。";
    const std::string compareText =
        "比較処理を終了しました。\nファイルの内容と一致します。(処理時間：1.00 秒)";
    const std::string noticeText =
        "伸長時のパスワードは、\n\nKQ5-ABCD\n\nになります。\n記録して下さい。";
    const std::string questionText = "ファイル(1,234 file)が既に存在します。\n上書きしますか？";
    struct Case {
        Call call;
        const Message& message;
        const std::string& text;
        bool quiet, yesToAll;
        int press;
        bool shown;
        LPCSTR icon;
        Answer answer;
    } cases[] = {
        {Call::Warning, warning, warningText, false, false, IDOK, true, IDI_WARNING, Answer::Yes},
        {Call::Warning, warning, warningText, true, false, IDOK, false, nullptr, Answer::Yes},
        {Call::Info, compareDone, compareText, false, false, IDOK, true, IDI_INFORMATION,
         Answer::Yes},
        {Call::Info, compareDone, compareText, true, false, IDOK, false, nullptr, Answer::Yes},
        {Call::Info, extractionDone, compareText, false, false, IDOK, false, nullptr, Answer::Yes},
        {Call::Info, creationDone, compareText, false, false, IDOK, false, nullptr, Answer::Yes},
        {Call::Info, passwordNotice, noticeText, true, false, IDOK, true, IDI_INFORMATION,
         Answer::Yes},
        {Call::Question, question, questionText, false, false, IDYES, true, IDI_QUESTION,
         Answer::Yes},
        {Call::Question, question, questionText, false, false, IDNO, true, IDI_QUESTION,
         Answer::No},
        {Call::Question, question, questionText, true, false, IDYES, true, IDI_QUESTION,
         Answer::Yes},
        {Call::Question, question, questionText, true, false, IDNO, true, IDI_QUESTION, Answer::No},
        {Call::Question, question, questionText, false, true, IDNO, false, nullptr, Answer::Yes},
        {Call::Question, question, questionText, true, true, IDNO, false, nullptr, Answer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(JapaneseFormat(c.message.id)) + (c.quiet ? " quiet" : "") +
                     (c.yesToAll ? " yes" : ""));
        DialogInteraction dialogs;
        dialogs.quiet = c.quiet;
        dialogs.yesToAll = c.yesToAll;
        BoxUser user(c.press);
        Answer answer = Answer::Yes;
        switch (c.call) {
            case Call::Warning:
                dialogs.ShowWarning(c.message);
                break;
            case Call::Info:
                dialogs.ShowInfo(c.message);
                break;
            case Call::Question:
                answer = dialogs.AskYesNo(c.message);
                break;
        }
        const std::vector<SeenBox>& seen = user.Stop();
        EXPECT_EQ(c.answer, answer);
        ASSERT_EQ(c.shown ? 1u : 0u, seen.size());
        if (!c.shown) continue;
        EXPECT_EQ(c.text, seen[0].text);
        EXPECT_EQ(c.icon, seen[0].icon);
        EXPECT_EQ(c.call == Call::Question, seen[0].hasYesAndNo);
        EXPECT_EQ(c.call != Call::Question, seen[0].hasOk);
        EXPECT_EQ(nullptr, seen[0].owner);
    }
}

// What the user saw in the password dialog.
struct PasswordDialogSeen {
    bool shown = false;
    std::string prompt;
    HWND owner = nullptr;
    RECT rect = {};
    bool editHasFocus = false;
};

// Waits for the password dialog, types the text into it and leaves it with
// OK or with the Escape key.
PasswordDialogSeen AnswerPasswordDialog(DWORD mainThread, const std::string& typed, bool escape) {
    PasswordDialogSeen seen;
    HWND dialog = WaitForDialog(kBoxCaption);
    if (!dialog) return seen;
    HWND edit = GetDlgItem(dialog, PASSWORD_EDIT);
    seen.shown = edit != nullptr;
    seen.prompt = DialogItemText(dialog, PROMPT_TEXT);
    seen.owner = GetWindow(dialog, GW_OWNER);
    seen.rect = WindowRect(dialog);
    // The dialog may still be settling its activation when it becomes visible.
    for (int wait = 0; wait < 100 && !seen.editHasFocus; ++wait) {
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof gui;
        seen.editHasFocus = GetGUIThreadInfo(mainThread, &gui) && gui.hwndFocus == edit;
        if (!seen.editHasFocus) Sleep(20);
    }
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    if (escape) {
        PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageA(edit, WM_KEYUP, VK_ESCAPE, 0);
    } else {
        PressButton(dialog, IDOK);
    }
    WaitUntilClosed(dialog);
    return seen;
}

TEST_F(DialogTest, PasswordDialogReturnsWhatWasTyped) {
    struct Case {
        std::string typed;
        bool escape;
        std::string expected;
    } cases[] = {
        {"パスワード", false, "パスワード"},
        {"secret", true, "secret"},
        {"", false, ""},
        {std::string(256, 'x'), false, std::string(255, 'x')},
    };
    const std::string prompt = "パスワードを入力して下さい。";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + (c.escape ? " Escape" : " OK"));
        DialogInteraction dialogs;
        // Neither flag keeps the dialog away.
        dialogs.quiet = true;
        dialogs.yesToAll = true;
        PasswordDialogSeen seen;
        std::string password;
        {
            DWORD mainThread = GetCurrentThreadId();
            UserThread user([&] { seen = AnswerPasswordDialog(mainThread, c.typed, c.escape); });
            password = dialogs.AskPassword({.id = MessageId::PasswordPrompt});
        }
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(c.expected, password);
        EXPECT_EQ(prompt, seen.prompt);
        EXPECT_EQ(nullptr, seen.owner);
        EXPECT_TRUE(IsCentredOnScreen(seen.rect));
        EXPECT_TRUE(seen.editHasFocus);
    }
}

TEST_F(DialogTest, PresetPasswordSkipsTheDialogUnlessEmpty) {
    DialogInteraction dialogs;
    dialogs.presetPassword = "given";
    {
        BoxUser user(IDOK);
        EXPECT_STREQ("given", dialogs.AskPassword({.id = MessageId::PasswordPrompt}));
        EXPECT_EQ(0u, user.Stop().size());
    }
    dialogs.presetPassword = "";
    PasswordDialogSeen seen;
    DWORD mainThread = GetCurrentThreadId();
    {
        UserThread user([&] { seen = AnswerPasswordDialog(mainThread, "typed", false); });
        EXPECT_STREQ("typed", dialogs.AskPassword({.id = MessageId::PasswordPrompt}));
    }
    EXPECT_TRUE(seen.shown);
}

TEST_F(DialogTest, ProgressWindowShowsCaptionBarsAndStatus) {
    for (int decoding : {1, 0}) {
        DialogInteraction dialogs;
        dialogs.BeginProgress(decoding);
        HWND window = dialogs.progressWindow;
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(decoding ? "KQ5.DLL(decoding...)" : "KQ5.DLL(encoding...)", WindowText(window));
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(nullptr, GetWindow(window, GW_OWNER));
        for (int bar : {UPPER_BAR, LOWER_BAR}) {
            EXPECT_EQ(0, BarRangeLow(window, bar));
            EXPECT_EQ(100, BarRangeHigh(window, bar));
            EXPECT_EQ(0, BarPosition(window, bar));
        }
        EXPECT_EQ(Progress::Go, dialogs.SetUpperProgress(30));
        EXPECT_EQ(Progress::Go, dialogs.SetLowerProgress(70));
        dialogs.ShowStatus(
            {.id = MessageId::InFileStatus, .paths = {"文書.txt"}, .numbers = {1234}});
        EXPECT_EQ(30, BarPosition(window, UPPER_BAR));
        EXPECT_EQ(70, BarPosition(window, LOWER_BAR));
        EXPECT_EQ("InFile: 文書.txt (1,234 byte)", DialogItemText(window, STATUS_LINE));

        dialogs.CloseProgress();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(nullptr, dialogs.progressWindow);
        // A closed window reports a cancellation.
        EXPECT_EQ(Progress::Cancel, dialogs.SetUpperProgress(40));
        EXPECT_EQ(Progress::Cancel, dialogs.SetLowerProgress(40));
    }
}

TEST_F(DialogTest, ProgressWindowIsCentredOverItsOwnerOrTheScreen) {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int x, y, width, height;
    } owners[] = {
        {100, 80, 640, 480},
        // Near the right and bottom edges: the window reaches past them.
        {screenWidth - 120, screenHeight - 60, 200, 100},
        // Narrower than the window: the offset is negative, and for one of
        // the two an odd difference shows that the division truncates toward
        // zero.
        {300, 300, 51, 31},
        {300, 300, 52, 32},
    };
    for (const Case& o : owners) {
        SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y));
        HostWindow host(o.x, o.y, o.width, o.height);
        DialogInteraction dialogs;
        dialogs.ownerWindow = host.window;
        dialogs.BeginProgress(1);
        RECT rect = WindowRect(dialogs.progressWindow);
        EXPECT_EQ(o.x + (o.width - Width(rect)) / 2, rect.left);
        EXPECT_EQ(o.y + (o.height - Height(rect)) / 2, rect.top);
        if (o.x > screenWidth / 2) {
            EXPECT_GT(rect.right, screenWidth);
        }
    }
    DialogInteraction unowned;
    unowned.BeginProgress(0);
    EXPECT_TRUE(IsCentredOnScreen(WindowRect(unowned.progressWindow)));
    // The owner is only the reference for the placement.
    EXPECT_EQ(nullptr, GetWindow(unowned.progressWindow, GW_OWNER));
}

TEST_F(DialogTest, QuietShowsNoProgressWindowAndNeverCancels) {
    DialogInteraction dialogs;
    dialogs.quiet = true;
    dialogs.BeginProgress(1);
    EXPECT_EQ(nullptr, dialogs.progressWindow);
    EXPECT_EQ(nullptr, WaitForDialog("KQ5.DLL(decoding...)", 100));
    dialogs.ShowStatus({.id = MessageId::InFileStatus, .paths = {"a"}, .numbers = {1}});
    EXPECT_EQ(Progress::Go, dialogs.SetUpperProgress(50));
    EXPECT_EQ(Progress::Go, dialogs.SetLowerProgress(50));
}

// Boxes are owned by the progress window while it is open; Cancel destroys
// it, the next update reports the cancellation, and later boxes have no owner.
TEST_F(DialogTest, CancelEndsTheProgressWindow) {
    HostWindow host(200, 150, 500, 300);
    DialogInteraction dialogs;
    dialogs.ownerWindow = host.window;
    dialogs.BeginProgress(0);
    HWND window = dialogs.progressWindow;
    ASSERT_NE(nullptr, window);
    {
        BoxUser user(IDOK);
        dialogs.ShowWarning({.id = MessageId::OutputWriteFailed, .paths = {"a"}});
        ASSERT_EQ(1u, user.Stop().size());
        EXPECT_EQ(window, user.Stop()[0].owner);
    }
    PasswordDialogSeen seen;
    DWORD mainThread = GetCurrentThreadId();
    {
        UserThread user([&] { seen = AnswerPasswordDialog(mainThread, "p", false); });
        EXPECT_STREQ("p", dialogs.AskPassword({.id = MessageId::PasswordPrompt}));
    }
    EXPECT_EQ(window, seen.owner);
    EXPECT_TRUE(IsCentredOnScreen(seen.rect));

    Progress result = Progress::Go;
    int updates = 0;
    {
        UserThread user([] { PressButton(WaitForDialog("KQ5.DLL(encoding...)"), IDCANCEL); });
        for (; result == Progress::Go && updates < 1000; ++updates) {
            result = dialogs.SetUpperProgress(updates % 101);
            Sleep(5);
        }
    }
    EXPECT_EQ(Progress::Cancel, result);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, dialogs.progressWindow);
    EXPECT_EQ(Progress::Cancel, dialogs.SetLowerProgress(50));
    EXPECT_EQ(Progress::Cancel, dialogs.SetUpperProgress(50));
    dialogs.ShowStatus({.id = MessageId::InFileStatus, .paths = {"a"}, .numbers = {1}});
    EXPECT_EQ(nullptr, dialogs.progressWindow);
    {
        BoxUser user(IDYES);
        EXPECT_EQ(Answer::Yes, dialogs.AskYesNo({.id = MessageId::AskCompare}));
        ASSERT_EQ(1u, user.Stop().size());
        EXPECT_EQ(nullptr, user.Stop()[0].owner);
    }
    dialogs.CloseProgress();
}

TEST_F(DialogTest, WithoutTemplatesNothingIsShownAndProgressCancels) {
    // A module without the templates: nothing can be created.
    moduleInstance = GetModuleHandleA("kernel32.dll");
    DialogInteraction dialogs;
    dialogs.BeginProgress(1);
    EXPECT_EQ(nullptr, dialogs.progressWindow);
    EXPECT_EQ(Progress::Cancel, dialogs.SetUpperProgress(0));
    // An earlier answer is not handed out again.
    lstrcpyA(dialogs.passwordBuffer, "earlier");
    EXPECT_STREQ("", dialogs.AskPassword({.id = MessageId::PasswordPrompt}));
}

int hostMessages = 0;
LRESULT CALLBACK CountingHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) ++hostMessages;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Every update pumps the thread's queue: the host's own messages are
// dispatched, and a quit message is taken out like any other.
TEST_F(DialogTest, UpdatesPumpTheHostsMessagesAndTakeTheQuitMessage) {
    WNDCLASSA hostClass = {};
    hostClass.lpfnWndProc = CountingHost;
    hostClass.hInstance = GetModuleHandleA(nullptr);
    hostClass.lpszClassName = "Kq5CountingHost";
    RegisterClassA(&hostClass);
    HWND host = CreateWindowExA(0, "Kq5CountingHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                hostClass.hInstance, nullptr);
    ASSERT_NE(nullptr, host);
    DialogInteraction dialogs;
    dialogs.BeginProgress(1);
    hostMessages = 0;
    PostMessageA(host, WM_APP, 0, 0);
    PostQuitMessage(0);
    EXPECT_EQ(Progress::Go, dialogs.SetLowerProgress(10));
    EXPECT_EQ(1, hostMessages);
    MSG message;
    // Only the two posted messages are looked for: the window system may
    // queue a paint of the progress window at any time.
    EXPECT_FALSE(PeekMessageA(&message, host, WM_APP, WM_APP, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    DestroyWindow(host);
}

}  // namespace
