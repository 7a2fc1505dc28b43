// Placement of the library's windows.
#pragma once

#include <windows.h>

// Moves the window so that its centre lies over the centre of the reference
// window, or of the screen when reference is null; not kept on the screen.
void CenterWindow(HWND window, HWND reference);
// Makes the window the foreground window, attaching to the input of the
// current foreground thread where the system requires that.
void BringToForeground(HWND window);
