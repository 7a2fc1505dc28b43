#include "ui/terminal_echo.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

void SetTerminalEcho(std::FILE* input, bool on) {
    HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(input)));
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return;
    SetConsoleMode(console, on ? (mode | ENABLE_ECHO_INPUT) : (mode & ~DWORD{ENABLE_ECHO_INPUT}));
}

#else
#include <termios.h>
#include <unistd.h>

namespace {

int savedDescriptor = -1;
termios savedState;

}  // namespace

// A signal while the echo is off needs nothing here: the terminal
// interaction catches it, the read returns and the echo comes back on.
void SetTerminalEcho(std::FILE* input, bool on) {
    int descriptor = fileno(input);
    if (!on) {
        termios state;
        if (savedDescriptor >= 0 || tcgetattr(descriptor, &state) != 0) return;
        savedDescriptor = descriptor;
        savedState = state;
        state.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(descriptor, TCSAFLUSH, &state);
        return;
    }
    if (savedDescriptor != descriptor) return;
    tcsetattr(descriptor, TCSAFLUSH, &savedState);
    savedDescriptor = -1;
}

#endif
