// The kq5 tool's own messages, beside those of the drivers: the catalogue
// they come from and what the tool says where the dispatch says nothing.
#pragma once

#include "api/command_line.h"
#include "api/dispatch.h"
#include "ui/terminal.h"

// Takes the catalogue from share/locale beside the program's bin/, where
// the build and the package put it.
void OpenToolCatalogue();

// Why a command could not be prepared, where the dispatch gave no message.
void ReportPreparation(Preparation preparation, const CommandLine& line, const Terminal& terminal);

// An argument that has no faithful Shift-JIS form (as the user typed it).
void ReportUnconvertibleArgument(const char* argument, const Terminal& terminal);
