/*
 * Classifies files and reads regular ones straight through system handles, in a Windows and a
 * POSIX half. ScanFile takes a record of a file, and Open later compares the file it opened with
 * that record, turning down one that was replaced or resized in between. Reads go on until the
 * count is met, the file ends or a call fails; since a short count can mean either of the last
 * two, readFailed tells them apart and stays set until the next Open. The open watcher is shared
 * by all InputFile objects.
 */
#include "util/input_file.h"

#include <algorithm>

#ifdef _WIN32
#include <io.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host_names.h"
#endif

namespace {

// Null means that nobody is told of opens.
void (*openWatcher)(const char* path) = nullptr;

}  // namespace

// Replaces the earlier watcher; null turns watching off. Open calls it before asking the system,
// so failed opens are reported too.
void WatchInputOpens(void (*watcher)(const char* path)) {
    openWatcher = watcher;
}

#ifdef _WIN32

namespace {

// Each pair of 32-bit halves is widened before the shift. A size with high 1 and low 0 becomes
// 4294967296.
ScannedFile Scanned(const BY_HANDLE_FILE_INFORMATION& info) {
    return {
        {info.dwVolumeSerialNumber,
         static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow},
        static_cast<int64_t>(static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow)};
}

// A disk file's handle: what it is, and for a regular file its record.
FileKind HandleKind(HANDLE handle, ScannedFile* scanned) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK) return FileKind::other;
    // A disk handle that yields no information is treated like an absent file. The record is
    // written for a regular file only.
    if (!GetFileInformationByHandle(handle, &info)) return FileKind::missing;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::directory;
    *scanned = Scanned(info);
    return FileKind::regular;
}

}  // namespace

FileKind ScanFile(const char* path, ScannedFile* scanned) {
    // Without access nothing is read, and a directory opens only with
    // backup semantics.
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FileKind::missing;
    const FileKind kind = HandleKind(handle, scanned);
    CloseHandle(handle);
    return kind;
}

bool GetStreamIdentity(std::FILE* stream, FileIdentity* identity) {
    // The handle still belongs to the stream, so it is not closed here.
    const intptr_t osHandle = _get_osfhandle(_fileno(stream));
    if (osHandle == -1) return false;
    ScannedFile scanned;
    if (HandleKind(reinterpret_cast<HANDLE>(osHandle), &scanned) != FileKind::regular) return false;
    *identity = scanned.identity;
    return true;
}

InputFile::Opened InputFile::Open(const char* path, const ScannedFile& scanned) {
    Close();
    readFailed = false;  // a file opened again starts with no failed read
    if (openWatcher) openWatcher(path);
    // The sharing of the C runtime's fopen, so that a file is read as before.
    handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Opened::failed;
    ScannedFile now;
    // The check runs on the open handle, not on the path, so what was compared is what gets read.
    // A file recorded with 10 bytes that now has 12 is refused even though its identity agrees.
    if (HandleKind(handle, &now) != FileKind::regular || now.identity != scanned.identity ||
        now.size != scanned.size) {
        Close();
        return Opened::changed;
    }
    return Opened::ok;
}

size_t InputFile::Read(void* buffer, size_t count) {
    size_t got = 0;
    while (got < count) {
        // ReadFile takes a 32-bit count, so larger requests are split: 3 GiB takes at least three
        // rounds of 1 GiB.
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(count - got, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(handle, static_cast<char*>(buffer) + got, wanted, &read, nullptr)) {
            // The bytes read before the failure are still returned.
            readFailed = true;
            break;
        }
        // Success with no bytes is the end of the file, not an error.
        if (read == 0) break;
        got += read;
    }
    return got;
}

bool InputFile::SeekTo(int64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    if (SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) return true;
    readFailed = true;
    return false;
}

// Moves the file position, so a following Read continues after these bytes. The POSIX version uses
// pread and leaves the position alone.
size_t InputFile::ReadAt(int64_t offset, void* buffer, size_t count) {
    return SeekTo(offset) ? Read(buffer, count) : 0;
}

void InputFile::Close() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    // Marks the file as closed, so a second Close, such as the one that begins Open, does nothing.
    // readFailed is kept and can still be asked afterwards.
    handle = INVALID_HANDLE_VALUE;
}

#else

namespace {

ScannedFile Scanned(const struct stat& info) {
    return {{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)},
            static_cast<int64_t>(info.st_size),
            static_cast<uint16_t>(info.st_mode & 07777),
            static_cast<int64_t>(info.st_mtime)};
}

}  // namespace

FileKind ScanFile(const char* path, ScannedFile* scanned) {
    std::string host;
    struct stat info;
    if (!win32::ToHostPath(path, host)) {
        errno = ENOENT;
        return FileKind::missing;
    }
    if (stat(host.c_str(), &info) != 0) return FileKind::missing;
    // Other kinds leave the record unwritten. A directory does get one here, unlike in HandleKind.
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return FileKind::other;
    *scanned = Scanned(info);
    return S_ISDIR(info.st_mode) ? FileKind::directory : FileKind::regular;
}

bool GetStreamIdentity(std::FILE* stream, FileIdentity* identity) {
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    *identity = Scanned(info).identity;
    return true;
}

InputFile::Opened InputFile::Open(const char* path, const ScannedFile& scanned) {
    Close();
    readFailed = false;  // a file opened again starts with no failed read
    if (openWatcher) openWatcher(path);
    std::string host;
    if (!win32::ToHostPath(path, host)) {
        errno = ENOENT;
        return Opened::failed;
    }
    // Non-blocking: a FIFO or a device in the file's place opens at once and
    // is refused below instead of waiting for a writer.
    fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Opened::failed;
    struct stat info;
    // fstat comes first because the later tests read info, which is filled only when it succeeds.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        Scanned(info).identity != scanned.identity || info.st_size != scanned.size) {
        Close();
        return Opened::changed;
    }
    return Opened::ok;
}

size_t InputFile::Read(void* buffer, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t read = ::read(fd, static_cast<char*>(buffer) + got, count - got);
        // A signal came before any byte was read, so the same request is repeated and not counted
        // as a failure.
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            readFailed = true;
            break;
        }
        if (read == 0) break;
        got += static_cast<size_t>(read);
    }
    return got;
}

bool InputFile::SeekTo(int64_t offset) {
    // Seeking past the end succeeds as well; the next Read then returns 0 without setting
    // readFailed.
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0) return true;
    readFailed = true;
    return false;
}

size_t InputFile::ReadAt(int64_t offset, void* buffer, size_t count) {
    size_t got = 0;
    while (got < count) {
        // Each round starts behind the bytes already held: with offset 100 and 40 bytes got, the
        // next begins at 140.
        const ssize_t read = pread(fd, static_cast<char*>(buffer) + got, count - got,
                                   static_cast<off_t>(offset + static_cast<int64_t>(got)));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            readFailed = true;
            break;
        }
        if (read == 0) break;
        got += static_cast<size_t>(read);
    }
    return got;
}

void InputFile::Close() {
    if (fd >= 0) close(fd);
    fd = -1;
}

#endif

// Tests by reading, so a byte that is there is consumed and the position moves on. False can also
// mean a failed read, which readFailed then shows.
bool InputFile::HasMore() {
    char byte;
    return Read(&byte, 1) == 1;
}
