#include "util/spill_file.h"

#include <algorithm>

#ifdef _WIN32
#include "util/file_offset.h"
#else
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#endif

std::string SpillDirectory() {
    char directory[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, directory);
    return length == 0 || length >= MAX_PATH ? std::string() : std::string(directory, length);
}

#ifdef _WIN32

bool SpillFile::Make() {
    char directory[MAX_PATH];
    char name[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, directory);
    if (length == 0 || length >= MAX_PATH || GetTempFileNameA(directory, "kq5", 0, name) == 0) {
        return false;
    }
    // Shared with no one, and deleted by the system when the handle goes.
    handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        DeleteFileA(name);
        SetLastError(error);
        return false;
    }
    return true;
}

SpillFile::~SpillFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

bool SpillFile::WriteAt(int64_t offset, const void* bytes, size_t count) {
    if (handle == INVALID_HANDLE_VALUE && !Make()) return false;
    size_t done = 0;
    while (done < count) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
        OVERLAPPED at = AtFileOffset(offset + static_cast<int64_t>(done));
        DWORD written = 0;
        if (!WriteFile(handle, static_cast<const char*>(bytes) + done, wanted, &written, &at)) {
            return false;
        }
        done += written;
    }
    end = std::max(end, offset + static_cast<int64_t>(count));
    return true;
}

bool SpillFile::ReadAt(int64_t offset, void* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
        OVERLAPPED at = AtFileOffset(offset + static_cast<int64_t>(done));
        DWORD read = 0;
        if (!ReadFile(handle, static_cast<char*>(bytes) + done, wanted, &read, &at)) return false;
        if (read == 0) {
            SetLastError(ERROR_HANDLE_EOF);
            return false;
        }
        done += read;
    }
    return true;
}

#else

bool SpillFile::Make() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string directory = tmp && tmp[0] ? tmp : "/tmp";
    // A file without a name where the file system allows it; else a unique
    // name removed at once.
    fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return true;
    std::string pattern = directory + "/kq5-spill-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    unlink(pattern.c_str());
    return true;
}

SpillFile::~SpillFile() {
    if (fd >= 0) close(fd);
}

bool SpillFile::WriteAt(int64_t offset, const void* bytes, size_t count) {
    if (fd < 0 && !Make()) return false;
    size_t done = 0;
    while (done < count) {
        const ssize_t written = pwrite(fd, static_cast<const char*>(bytes) + done, count - done,
                                       static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        done += static_cast<size_t>(written);
    }
    end = std::max(end, offset + static_cast<int64_t>(count));
    return true;
}

bool SpillFile::ReadAt(int64_t offset, void* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t read = pread(fd, static_cast<char*>(bytes) + done, count - done,
                                   static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) {
            if (read == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(read);
    }
    return true;
}

#endif
