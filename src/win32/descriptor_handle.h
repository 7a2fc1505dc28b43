// A bridge of the stand-in for the code that opens files relative to a
// directory it holds (openat): the descriptor becomes a file HANDLE, so that
// WriteFile and CloseHandle work on it as on one that CreateFileA made, and
// back.
#pragma once

#include "windows.h"

namespace win32 {

// Takes over fd: CloseHandle closes it.
HANDLE AdoptDescriptor(int fd);
// The descriptor behind a file handle, for the calls that take one (fstat,
// futimens); -1 for no handle.
int DescriptorOf(HANDLE handle);

}  // namespace win32
