// One Kq5 call's command: the dialogs set up from its options, the caller's
// window disabled while the command runs.
#pragma once

#include <windows.h>

#include "archive/report/result.h"

// What the driver came to; failed also when no command was recognised.
Result RunKq5Command(HWND window, const char* command);
