// The files an archive is made of, as the scan meets them and as they are
// opened to be read: without waiting (a FIFO put in a file's place
// would block an open for reading until a writer came), and only when the
// open file is still the regular file the scan recorded, of the same size.
// Checking the open handle, not the path, leaves no moment between the
// check and the read for a file to be swapped.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "util/crt_files.h"

// What the scan records of a regular file.
struct ScannedFile {
    FileIdentity identity;
    int64_t size;
    // The permission bits with setuid, setgid and sticky (07777 at most), and
    // the modification time (seconds since 1970, UTC): on Linux only, from
    // the scan's look; Windows keeps the default.
    uint16_t mode = 0644;
    int64_t modified = 0;
};

// What the path names now, links followed; for a regular file also what
// ScannedFile holds, for a directory its mode and time. Nothing is opened
// for reading. "missing" leaves the reason as the platform's last error.
FileKind ScanFile(const char* path, ScannedFile* scanned);

// The identity of the regular file open as the stream (standard output sent
// to a file); false for a pipe, a terminal or a device.
bool GetStreamIdentity(std::FILE* stream, FileIdentity* identity);

// Tests count the opens of the inputs: watcher, when set, is called with
// the path of every InputFile::Open before it opens.
void WatchInputOpens(void (*watcher)(const char* path));

class InputFile {
  public:
    InputFile() = default;
    ~InputFile() { Close(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    enum class Opened {
        ok,
        failed,   // not opened: the platform's last error says why
        changed,  // not the regular file of the scan, or not of its size
    };
    Opened Open(const char* path, const ScannedFile& scanned);

    // Reads count bytes; fewer at the end of the file, or on an error, when
    // the platform's last error says why and failed() is true.
    size_t Read(void* buffer, size_t count);
    bool failed() const { return readFailed; }
    // Reads count bytes from offset on, wherever reading stands (and leaves
    // it anywhere): fewer as Read gives.
    size_t ReadAt(int64_t offset, void* buffer, size_t count);
    // Whether a byte follows where reading stands: the file has grown.
    bool HasMore();
    // Reading goes on from offset; false on failure, as Read.
    bool SeekTo(int64_t offset);
    void Close();

  private:
#ifdef _WIN32
    HANDLE handle = INVALID_HANDLE_VALUE;
#else
    int fd = -1;
#endif
    bool readFailed = false;
};
