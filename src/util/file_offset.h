// An OVERLAPPED naming a file offset, for reads and writes at a place of
// their own on Windows handles.
#pragma once

#include <windows.h>

#include <cstdint>

inline OVERLAPPED AtFileOffset(int64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    return at;
}
