// The last resort of the command-line tool: a failure that escapes the work
// as an exception ends it with a message and a status, never with a signal.
#pragma once

#include <functional>

#include "ui/terminal.h"

// What work returns; 1 after a message on the terminal when it threw.
int RunGuarded(const Terminal& terminal, const std::function<int()>& work);
