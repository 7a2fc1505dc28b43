// The library's command once its tokens have their roles: the preparation
// (base directory, stub), then the extraction, or the create command read
// by the library's rules and handed to the front end's core (front_end.h).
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

// What preparing a command came to: ready, refused after a warning (a name
// that does not fit its buffer), or one of the two failures the library
// shows nothing for.
enum class Preparation { Ready, Refused, NoCurrentDirectory, StubNotFound };

// The base directory and the stub.
Preparation PrepareCommand(const CommandLine& line, Interaction& interaction,
                           PreparedCommand& prepared);

// Runs the command; the driver's result (0, -1 or -2), -1 when none ran.
// closeProgress closes the interaction's progress display after a driver.
int DispatchCommand(const CommandLine& line, const PreparedCommand& prepared,
                    Interaction& interaction, const std::function<void()>& closeProgress);
