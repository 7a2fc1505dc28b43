// What a command came to, and the numbers the host and the shell see for it:
// the one place where a driver's result becomes the result of Kq5 and the
// exit status of a tool.
#pragma once

enum class Outcome { Done, Failed, Cancelled };

// The drivers return 0 or more when done, -2 when the user cancelled at a
// progress bar and -1 for a failure they have reported.
constexpr Outcome OutcomeOf(int driverResult) {
    if (driverResult >= 0) return Outcome::Done;
    return driverResult == -2 ? Outcome::Cancelled : Outcome::Failed;
}

// Kq5 tells the host only whether the command was done.
constexpr int ExportResult(Outcome outcome) {
    return outcome == Outcome::Done ? 0 : -1;
}

// A tool exits with 0 when done and 1 when it failed; each tool names its own
// status for a cancel.
constexpr int ExitStatus(Outcome outcome, int cancelledStatus) {
    switch (outcome) {
        case Outcome::Done:
            return 0;
        case Outcome::Cancelled:
            return cancelledStatus;
        case Outcome::Failed:
            break;
    }
    return 1;
}
