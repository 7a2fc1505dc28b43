// The progress window (template 102): a status line, two bars from 0 to 100
// and a Cancel button.
#pragma once

#include <windows.h>

// Creation parameter: the address of the progressWindow field of the
// interaction that owns the window; Cancel clears that field and destroys the
// window, so the next progress update sees the cancellation.
INT_PTR CALLBACK ProgressDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
