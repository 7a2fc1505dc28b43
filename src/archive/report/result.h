// What an operation of the archiver came to, from the segment walk up to a
// whole command. The numbers the host and the shell see for it are made in
// one place, api/outcome.h.
#pragma once

// The formatter takes the attribute for the name and joins the brace to it.
// clang-format off
enum class [[nodiscard]] Result {
    done,
    // An error, a refusal or the user's No, reported through the interaction
    // before it is returned (the few the library shows nothing for say so).
    failed,
    // At a progress bar or by the signal: no message.
    cancelled,
};
// clang-format on
