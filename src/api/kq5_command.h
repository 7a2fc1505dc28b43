// One Kq5 call's command: the dialogs set up from its options, the caller's
// window disabled while the command runs.
#pragma once

#include <windows.h>

// The driver's result (0, -1, -2), or -1 when no command was recognised.
int RunKq5Command(HWND window, const char* command);
