// The library's process-wide state and its set-up at load and unload.
#pragma once

#include <windows.h>

#include <cstdint>

#include "util/module_instance.h"
#include "util/path_string.h"

// Kq5 calls in progress; Kq5GetRunning reports whether it is non-zero.
extern int32_t runningCount;
// This load's private working directory with a trailing "\", or empty when it
// could not be set up (commands that need it then refuse to run).
extern PathString workDirectory;

// Process attach: keeps the instance and creates a fresh, uniquely named
// directory in the temporary directory as workDirectory.
void AttachLibrary(HINSTANCE instance);
// Process detach: deletes workDirectory with everything in it.
void DetachLibrary();
