// The terminal the command-line tool talks to. Every part is replaceable, so
// that tests can drive the terminal interaction with their own streams.
#pragma once

#include <cstdio>
#include <string>

struct Terminal {
    // Answers and passwords are read from input; everything is written to output.
    std::FILE* input = nullptr;
    std::FILE* output = nullptr;
    // Without a terminal on input nothing is asked; without one on output no
    // progress is drawn.
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    // The encoding of what is written and typed (see terminal_encoding.h).
    std::string encoding = "UTF-8";
    // Width of the output terminal in columns.
    int columns = 80;
    // Turns the echo of typed characters on input off and on again.
    void (*setEcho)(std::FILE* input, bool on) = nullptr;
    // A monotonic clock in milliseconds; limits how often progress is redrawn.
    long long (*milliseconds)() = nullptr;
};

// Standard input and standard error with their real properties.
Terminal StandardTerminal();
