#include "ui/message_pump.h"

#include <windows.h>

void PumpMessages() {
    // No dialog keyboard handling and no special case for WM_QUIT: the
    // progress window is worked with the mouse, and the host's own messages
    // go where they belong.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
