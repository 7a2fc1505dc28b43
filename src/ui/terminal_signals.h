// The signals that end the command-line tool: Ctrl-C (SIGINT), SIGTERM and
// SIGHUP (Ctrl-Break on Windows). While they are caught they only note the
// request; the operation then stops at its next progress update, a question
// or password request is answered as if nobody were there, a call that
// blocks fails (EINTR, on Linux), and the tool cleans up as after a cancel
// at the progress bar.
#pragma once

#include <atomic>
#include <cstdio>

class CancelSignals {
  public:
    // Catches the signals from now on; nothing is requested yet.
    CancelSignals();
    // Gives the signals back to the handlers they had before.
    ~CancelSignals();
    CancelSignals(const CancelSignals&) = delete;
    CancelSignals& operator=(const CancelSignals&) = delete;
};

// Whether one of the signals came while they were caught.
bool CancelRequested();
// The same as a flag that threads may poll (Interaction::cancelFlag).
const std::atomic<bool>& CancelFlag();

// Waits until input can be read without blocking; false when a cancel came
// first. A terminal is waited for (it must be read unbuffered, so that no
// typed byte waits in the stream unseen); other input never blocks for long.
bool WaitForInput(std::FILE* input);

#ifndef _WIN32
// Waits until the descriptor can be read without blocking, whatever it is
// (a pipe as well as a terminal); false when a cancel came first. For
// callers that read the descriptor itself, unbuffered.
bool WaitForDescriptor(int descriptor);
#endif
