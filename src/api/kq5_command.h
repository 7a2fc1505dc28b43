// One Kq5 call's command: the dialogs set up from its options, the caller's
// window disabled while the command runs.
#pragma once

#include <windows.h>

#include "archive/report/result.h"

// What the driver came to; failed also when no command was recognised.
Result RunKq5Command(HWND window, const char* command);

// The same for a UTF-16 command, run by its code page 932 form. A command
// with a character that has none runs nothing: failed, after the warning
// that the file cannot be opened unless the command is quiet.
Result RunKq5CommandW(HWND window, const WCHAR* command);
