#include "ui/window_placement.h"

void CenterWindow(HWND window, HWND reference) {
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    int x, y;
    if (reference) {
        RECT around;
        GetWindowRect(reference, &around);
        x = around.left + (around.right - around.left - width) / 2;
        y = around.top + (around.bottom - around.top - height) / 2;
    } else {
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

namespace {

// Windows 98 and later of the 95 family, and Windows 2000 and later, refuse
// SetForegroundWindow from a thread that does not own the foreground input.
bool NeedsAttaching() {
    DWORD version = GetVersion();
    unsigned major = version & 0xFF;
    unsigned minor = (version >> 8) & 0xFF;
    bool windows95Family = (version & 0x80000000u) != 0;
    if (windows95Family) return major >= 4 && minor >= 10;
    return major >= 5;
}

}  // namespace

void BringToForeground(HWND window) {
    if (!NeedsAttaching()) {
        SetForegroundWindow(window);
        return;
    }
    DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    DWORD thisThread = GetCurrentThreadId();
    AttachThreadInput(thisThread, foregroundThread, TRUE);
    SetForegroundWindow(window);
    AttachThreadInput(thisThread, foregroundThread, FALSE);
    BringWindowToTop(window);
}
