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

#include <csignal>

namespace {

int savedDescriptor = -1;
termios savedState;
struct sigaction savedInterrupt;

void RestoreAndEnd(int signal) {
    tcsetattr(savedDescriptor, TCSANOW, &savedState);
    sigaction(signal, &savedInterrupt, nullptr);
    raise(signal);
}

}  // namespace

void SetTerminalEcho(std::FILE* input, bool on) {
    int descriptor = fileno(input);
    if (!on) {
        termios state;
        if (savedDescriptor >= 0 || tcgetattr(descriptor, &state) != 0) return;
        savedDescriptor = descriptor;
        savedState = state;
        struct sigaction interrupt = {};
        interrupt.sa_handler = RestoreAndEnd;
        sigemptyset(&interrupt.sa_mask);
        sigaction(SIGINT, &interrupt, &savedInterrupt);
        state.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(descriptor, TCSAFLUSH, &state);
        return;
    }
    if (savedDescriptor != descriptor) return;
    tcsetattr(descriptor, TCSAFLUSH, &savedState);
    sigaction(SIGINT, &savedInterrupt, nullptr);
    savedDescriptor = -1;
}

#endif
