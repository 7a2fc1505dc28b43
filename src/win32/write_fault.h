// A switch of the stand-in for tests only: it makes WriteFile behave like a
// disk that fills up, which no test can arrange with a real disk.
#pragma once

#include <cstdint>

namespace win32 {

// Bytes that WriteFile may still write in all; a write beyond them writes
// what fits and fails with ERROR_DISK_FULL. Negative: no limit (the default).
extern int64_t writeFileBudget;

}  // namespace win32
