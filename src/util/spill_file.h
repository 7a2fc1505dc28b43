// A private temporary file of a run's own, in the system's temporary
// directory: no other process can open it by a name, and it is gone once
// closed (also when the process dies). Creation keeps there the bytes of
// inputs that neither fit in memory nor may stay open until their turn, so
// that no input is opened twice; reading, the bytes of a segment that left
// the decoder's window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Where spill files go, in the library's form (for messages).
std::string SpillDirectory();

class SpillFile {
  public:
    SpillFile() = default;
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Appends count bytes at the end, making the file at the first call;
    // false on failure, with the reason as the platform's last error.
    bool Append(const void* bytes, size_t count) { return WriteAt(end, bytes, count); }
    // Writes count bytes at offset, making the file at the first call; what
    // lies before offset and was never written since DropFrom is undefined.
    // False on failure, with the reason as the platform's last error.
    bool WriteAt(int64_t offset, const void* bytes, size_t count);
    // Where the next Append writes: after the last byte written.
    int64_t End() const { return end; }
    // What follows offset counts as free again (an append that could not
    // be finished).
    void DropFrom(int64_t offset) { end = offset; }
    // Reads count bytes at offset; false when they could not all be read,
    // with the reason as the platform's last error.
    bool ReadAt(int64_t offset, void* bytes, size_t count);

  private:
    bool Make();
#ifdef _WIN32
    HANDLE handle = INVALID_HANDLE_VALUE;
#else
    int fd = -1;
#endif
    int64_t end = 0;
};
