// The preparation of a recognised command and the three procedures that run
// it: extract, create from one input, create from several staged inputs.
#pragma once

#include <functional>
#include <string>

#include "api/command_line.h"
#include "util/path_string.h"

class Interaction;

struct PreparedCommand {
    PathString baseDir;  // ends with a separator
    bool hasStub = false;
    std::string stubPath;  // the stub's full path, found on the search path
};

// The base directory and the stub. 0 ready; -1 when the stub is not found
// (silently) or a name does not fit its buffer (after a warning).
int PrepareCommand(const CommandLine& line, Interaction& interaction, PreparedCommand& prepared);

// Runs the command; the driver's result (0, -1 or -2), -1 when none ran.
// closeProgress closes the interaction's progress display after a driver.
int DispatchCommand(const CommandLine& line, const PreparedCommand& prepared,
                    Interaction& interaction, const std::function<void()>& closeProgress);
