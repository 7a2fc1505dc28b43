// One Kq5 call's command: the dialogs set up from its options, the caller's
// window disabled while the command runs.
#pragma once

#include <windows.h>

#include "api/outcome.h"

// What the driver came to; Failed also when no command was recognised.
Outcome RunKq5Command(HWND window, const char* command);
