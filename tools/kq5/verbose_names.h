// -v: the name of each file on stdout as c, x or t takes it, one a line in
// "/" form (as tar -v), the terminal's progress line kept out of the way.
#pragma once

#include "ui/terminal.h"

class TerminalInteraction;

void ListNamesAsTaken(TerminalInteraction& user, const Terminal& terminal);
