// The password dialog (template 101): the prompt, a masked edit control and OK.
#pragma once

#include <windows.h>

// Creation parameter: the DialogInteraction whose passwordPrompt is shown and
// whose passwordBuffer receives the typed text, on OK and on Escape alike.
INT_PTR CALLBACK PasswordDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
