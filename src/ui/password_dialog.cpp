#include "ui/password_dialog.h"

#include "ui/dialog_ids.h"
#include "ui/dialog_interaction.h"
#include "ui/window_placement.h"

INT_PTR CALLBACK PasswordDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
            auto* interaction = reinterpret_cast<DialogInteraction*>(lParam);
            // Always over the screen, also when a progress window owns it.
            CenterWindow(window, nullptr);
            BringToForeground(window);
            SendDlgItemMessageA(window, PROMPT_TEXT, WM_SETTEXT, 0,
                                reinterpret_cast<LPARAM>(interaction->passwordPrompt.c_str()));
            SetFocus(GetDlgItem(window, PASSWORD_EDIT));
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                auto* interaction =
                    reinterpret_cast<DialogInteraction*>(GetWindowLongPtrA(window, GWLP_USERDATA));
                char* buffer = interaction->passwordBuffer;
                SendDlgItemMessageA(window, PASSWORD_EDIT, WM_GETTEXT,
                                    sizeof interaction->passwordBuffer,
                                    reinterpret_cast<LPARAM>(buffer));
                buffer[sizeof interaction->passwordBuffer - 1] = '\0';
                EndDialog(window, 1);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}
