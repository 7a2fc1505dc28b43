// Drives the library's boxes and dialogs as a user would, from a helper
// thread, while the library runs on the test's main thread (Windows only).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

// The first visible dialog (class "#32770") of this process with the given
// caption, waited for up to timeoutMs; null when none appeared.
HWND WaitForDialog(const char* caption, DWORD timeoutMs = 10000);
// Waits until the window is gone; false on timeout.
bool WaitUntilClosed(HWND window, DWORD timeoutMs = 10000);

std::string WindowText(HWND window);
std::string DialogItemText(HWND dialog, int id);
// Presses a button of the dialog (IDOK, IDCANCEL, IDYES, ...) by message.
void PressButton(HWND dialog, int id);

// Runs the user's part on its own thread; joined when the object goes.
class UserThread {
  public:
    explicit UserThread(std::function<void()> actions) : thread(std::move(actions)) {}
    ~UserThread() { thread.join(); }

  private:
    std::thread thread;
};
