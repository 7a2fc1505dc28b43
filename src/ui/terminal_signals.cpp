#include "ui/terminal_signals.h"

#include <csignal>

#ifndef _WIN32
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

volatile std::sig_atomic_t cancelRequested = 0;

#ifdef _WIN32

const int kCaught[] = {SIGINT, SIGTERM, SIGBREAK};
void (*previousHandlers[3])(int) = {};

// The runtime gives a signal its default action again before the handler
// runs: a second Ctrl-C would end the program with its files still there.
extern "C" void NoteCancel(int signal) {
    cancelRequested = 1;
    std::signal(signal, NoteCancel);
}

#else

const int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];

extern "C" void NoteCancel(int) {
    cancelRequested = 1;
}

#endif

}  // namespace

CancelSignals::CancelSignals() {
    cancelRequested = 0;
#ifdef _WIN32
    for (int i = 0; i < 3; ++i) previousHandlers[i] = std::signal(kCaught[i], NoteCancel);
#else
    // Interrupted calls go on (SA_RESTART): only the wait for input, which
    // pselect never restarts, is meant to see the signal.
    struct sigaction action = {};
    action.sa_handler = NoteCancel;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kCaught[i], &action, &previousActions[i]);
#endif
}

CancelSignals::~CancelSignals() {
#ifdef _WIN32
    for (int i = 0; i < 3; ++i) {
        std::signal(kCaught[i], previousHandlers[i] == SIG_ERR ? SIG_DFL : previousHandlers[i]);
    }
#else
    for (int i = 0; i < 3; ++i) sigaction(kCaught[i], &previousActions[i], nullptr);
#endif
}

bool CancelRequested() {
    return cancelRequested != 0;
}

#ifndef _WIN32
bool WaitForDescriptor(int descriptor) {
    // The signals are held back between the test of the flag and the wait,
    // and let through only inside pselect: one that comes just before the
    // wait still ends it.
    sigset_t caught, previous;
    sigemptyset(&caught);
    for (int signal : kCaught) sigaddset(&caught, signal);
    pthread_sigmask(SIG_BLOCK, &caught, &previous);
    bool ready = false;
    while (!cancelRequested) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(descriptor, &readable);
        int result = pselect(descriptor + 1, &readable, nullptr, nullptr, nullptr, &previous);
        // A failure other than the signal is left to the read to report.
        if (result > 0 || (result < 0 && errno != EINTR)) {
            ready = true;
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ready;
}
#endif

bool WaitForInput(std::FILE* input) {
#ifndef _WIN32
    const int descriptor = fileno(input);
    if (descriptor >= 0 && isatty(descriptor)) return WaitForDescriptor(descriptor);
#else
    (void)input;
#endif
    return !cancelRequested;
}
