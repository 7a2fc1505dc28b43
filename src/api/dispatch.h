// The library's command once its tokens have their roles: the preparation
// (base directory, stub), then the extraction, or the create command read
// by the library's rules and handed to the front end's core (front_end.h).
#pragma once

#include <functional>
#include <string>

#include "api/command_line.h"
#include "archive/report/result.h"
#include "util/path_string.h"

class Interaction;

struct PreparedCommand {
    PathString baseDir;  // ends with a separator
    bool hasStub = false;
    std::string stubPath;  // the stub's full path, found on the search path
};

// The base directory and the stub. Failed after a warning when a name does
// not fit its buffer, and without one when there is no current directory or
// no stub of that name: the library shows nothing for those.
Result PrepareCommand(const CommandLine& line, Interaction& interaction, PreparedCommand& prepared);

// Runs the command: the driver's result, failed when none ran.
// closeProgress closes the interaction's progress display after a driver.
Result DispatchCommand(const CommandLine& line, const PreparedCommand& prepared,
                       Interaction& interaction, const std::function<void()>& closeProgress);
