// The numbers the host and the shell see for what a command came to: the
// one place where a Result becomes the result of Kq5 and the exit status of
// a tool.
#pragma once

#include "archive/report/result.h"

// Kq5 tells the host only whether the command was done.
constexpr int ExportResult(Result result) {
    return result == Result::done ? 0 : -1;
}

// A tool exits with 0 when done and 1 when it failed; each tool names its own
// status for a cancel.
constexpr int ExitStatus(Result result, int cancelledStatus) {
    switch (result) {
        case Result::done:
            return 0;
        case Result::cancelled:
            return cancelledStatus;
        case Result::failed:
            break;
    }
    return 1;
}
