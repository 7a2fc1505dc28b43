#include "ui/progress_dialog.h"

#include <commctrl.h>

#include "ui/dialog_ids.h"
#include "ui/window_placement.h"

namespace {

void ResetBar(HWND window, int id) {
    HWND bar = GetDlgItem(window, id);
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(bar, PBM_SETPOS, 0, 0);
}

}  // namespace

INT_PTR CALLBACK ProgressDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
            BringToForeground(window);
            ResetBar(window, UPPER_BAR);
            ResetBar(window, LOWER_BAR);
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                auto* progressWindow =
                    reinterpret_cast<HWND*>(GetWindowLongPtrA(window, GWLP_USERDATA));
                if (progressWindow) *progressWindow = nullptr;
                DestroyWindow(window);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}
