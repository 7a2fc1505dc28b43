#include "ui/terminal_signals.h"

#include <csignal>

#ifndef _WIN32
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#endif

namespace {

// Set in a handler and read on any thread: lock-free, so a handler may
// store it.
std::atomic<bool> cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32

const int kCaught[] = {SIGINT, SIGTERM, SIGBREAK};
void (*previousHandlers[3])(int) = {};

// The runtime gives a signal its default action again before the handler
// runs: a second Ctrl-C would end the program with its files still there.
extern "C" void NoteCancel(int signal) {
    cancelRequested = true;
    std::signal(signal, NoteCancel);
}

#else

const int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];
struct sigaction previousAlarm;
// Interrupts the process again and again once a cancel came (NoteCancel).
timer_t repeatTimer;
bool haveRepeatTimer = false;

extern "C" void NoteCancel(int) {
    // A blocking call (an open of a FIFO, a write to a pipe nobody reads)
    // ends with EINTR only when a signal comes while it waits. One that began
    // just after this signal, or while it went to another thread, would wait
    // on: from now on SIGALRM comes every tenth of a second. (Only the main
    // thread makes such calls; the coder's threads check the flag.)
    if (!cancelRequested.exchange(true) && haveRepeatTimer) {
        itimerspec tenth = {};
        tenth.it_value.tv_nsec = 100000000;
        tenth.it_interval.tv_nsec = 100000000;
        timer_settime(repeatTimer, 0, &tenth, nullptr);
    }
}

extern "C" void Interrupt(int) {}

#endif

}  // namespace

CancelSignals::CancelSignals() {
    cancelRequested = false;
#ifdef _WIN32
    for (int i = 0; i < 3; ++i) previousHandlers[i] = std::signal(kCaught[i], NoteCancel);
#else
    // Without SA_RESTART: a call that blocks ends on the signal (EINTR), and
    // its caller stops as after a cancel.
    struct sigaction action = {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &previousAlarm);
    sigevent alarm = {};
    alarm.sigev_notify = SIGEV_SIGNAL;
    alarm.sigev_signo = SIGALRM;
    haveRepeatTimer = timer_create(CLOCK_MONOTONIC, &alarm, &repeatTimer) == 0;
    action.sa_handler = NoteCancel;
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
    if (haveRepeatTimer) timer_delete(repeatTimer);
    haveRepeatTimer = false;
    sigaction(SIGALRM, &previousAlarm, nullptr);
#endif
}

bool CancelRequested() {
    return cancelRequested;
}

const std::atomic<bool>& CancelFlag() {
    return cancelRequested;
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
