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
#include <errno.h>
#include <termios.h>
#include <unistd.h>

namespace {

int savedDescriptor = -1;
termios savedState;

// tcsetattr with TCSAFLUSH waits for the output to drain, and a signal
// (a cancel, or the alarm that repeats after it) ends that wait: the
// setting is then tried again, so the echo always comes back.
int SetAttributes(int descriptor, const termios& state) {
    int result;
    do {
        result = tcsetattr(descriptor, TCSAFLUSH, &state);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

// A signal while the echo is off needs nothing more here: the terminal
// interaction catches it, the read returns and the echo comes back on.
void SetTerminalEcho(std::FILE* input, bool on) {
    int descriptor = fileno(input);
    if (!on) {
        termios state;
        if (savedDescriptor >= 0 || tcgetattr(descriptor, &state) != 0) return;
        savedDescriptor = descriptor;
        savedState = state;
        state.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        SetAttributes(descriptor, state);
        return;
    }
    if (savedDescriptor != descriptor) return;
    SetAttributes(descriptor, savedState);
    savedDescriptor = -1;
}

#endif
