#include "ui/dialog_interaction.h"

#include <commctrl.h>

#include "ui/dialog_ids.h"
#include "ui/info_rule.h"
#include "ui/japanese_texts.h"
#include "ui/message_pump.h"
#include "ui/messages.h"
#include "ui/password_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/window_placement.h"
#include "util/module_instance.h"

void DialogInteraction::ShowWarning(const Message& message) {
    if (quiet) return;
    MessageBoxA(progressWindow, JapaneseText(message).c_str(), kBoxCaption, MB_OK | MB_ICONWARNING);
}

void DialogInteraction::ShowInfo(const Message& message) {
    if (!IsInfoShown(message.id, quiet)) return;
    MessageBoxA(progressWindow, JapaneseText(message).c_str(), kBoxCaption,
                MB_OK | MB_ICONINFORMATION);
}

Answer DialogInteraction::AskYesNo(const Message& question) {
    if (yesToAll) return Answer::Yes;
    // A box that could not be shown counts as No.
    int answer = MessageBoxA(progressWindow, JapaneseText(question).c_str(), kBoxCaption,
                             MB_YESNO | MB_ICONQUESTION);
    return answer == IDYES ? Answer::Yes : Answer::No;
}

const char* DialogInteraction::AskPassword(const Message& prompt) {
    if (presetPassword && presetPassword[0]) return presetPassword;
    passwordPrompt = JapaneseText(prompt);
    // Emptied first, so that a dialog that cannot be shown yields no password
    // rather than the answer to an earlier request.
    passwordBuffer[0] = '\0';
    DialogBoxParamA(moduleInstance, MAKEINTRESOURCEA(PASSWORD_DIALOG), progressWindow,
                    PasswordDialogProc, reinterpret_cast<LPARAM>(this));
    return passwordBuffer;
}

void DialogInteraction::BeginProgress(int decoding) {
    if (quiet) return;
    // A second window would stay on the screen, unreachable by CloseProgress.
    CloseProgress();
    progressWindow =
        CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(PROGRESS_DIALOG), nullptr,
                           ProgressDialogProc, reinterpret_cast<LPARAM>(&progressWindow));
    if (!progressWindow) return;
    SendMessageA(progressWindow, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(decoding ? kDecodingCaption : kEncodingCaption));
    CenterWindow(progressWindow, ownerWindow);
    ShowWindow(progressWindow, SW_SHOW);
    UpdateWindow(progressWindow);
    PumpMessages();
}

void DialogInteraction::ShowStatus(const Message& status) {
    if (quiet) return;
    PumpMessages();
    if (progressWindow) {
        SendDlgItemMessageA(progressWindow, STATUS_LINE, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(JapaneseText(status).c_str()));
    }
}

Progress DialogInteraction::SetUpperProgress(int percent) {
    return SetBar(UPPER_BAR, percent);
}

Progress DialogInteraction::SetLowerProgress(int percent) {
    return SetBar(LOWER_BAR, percent);
}

Progress DialogInteraction::SetBar(int id, int percent) {
    if (quiet) return Progress::Go;
    // A click on Cancel is dispatched here and clears progressWindow.
    PumpMessages();
    if (!progressWindow) return Progress::Cancel;
    SendDlgItemMessageA(progressWindow, id, PBM_SETPOS, percent, 0);
    return Progress::Go;
}

void DialogInteraction::CloseProgress() {
    if (!progressWindow) return;
    PumpMessages();
    // The pump may have run the Cancel button, which destroys the window itself.
    if (progressWindow) DestroyWindow(progressWindow);
    progressWindow = nullptr;
}
