// How the stub ends where a library would throw: the allocation operators
// and the runtime's throw helpers (no_exceptions.cpp) end the program with
// exit code 1, that of any failure.
#pragma once

// Set from -i: the memory warning is then left out like every other.
extern bool quietStub;

// Shows the memory warning (unless quiet) and ends the program.
[[noreturn]] void EndForLackOfMemory();
