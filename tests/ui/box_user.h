// A user at the screen: answers every box with the caption "KQ5.DLL" that
// appears while the test's main thread works, and notes what it saw (Windows).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct SeenBox {
    std::string text;
    HWND owner = nullptr;
    // IDI_WARNING, IDI_INFORMATION, IDI_QUESTION or 0 as the icon shown.
    LPCSTR icon = nullptr;
    bool hasOk = false;
    bool hasYesAndNo = false;
};

class BoxUser {
  public:
    // Presses the button (IDOK, IDYES, IDNO) in every message box.
    explicit BoxUser(int button);
    ~BoxUser() { Stop(); }
    BoxUser(const BoxUser&) = delete;
    BoxUser& operator=(const BoxUser&) = delete;

    // Ends the watch; call it once the main thread's call has returned.
    const std::vector<SeenBox>& Stop();

  private:
    void Watch(int button);

    std::atomic<bool> stopping{false};
    std::vector<SeenBox> seen;
    std::thread thread;
};

// The text and the icon of a message box.
std::string MessageBoxText(HWND box);
LPCSTR MessageBoxIcon(HWND box);
