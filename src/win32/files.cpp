// Attributes, directories, deletion and copying. The read-only attribute is
// the owner's write permission; DeleteFileA refuses a read-only file as
// Windows does, whoever runs it (root included).
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host_names.h"
#include "windows.h"

using win32::SetLastErrorFromErrno;
using win32::ToHostPath;

namespace {

bool StatHost(const std::string& path, struct stat& info) {
    if (stat(path.c_str(), &info) == 0) return true;
    SetLastErrorFromErrno(errno);
    return false;
}

bool IsReadOnlyMode(mode_t mode) {
    return (mode & S_IWUSR) == 0;
}

// Copies the bytes of one open file into another.
bool CopyContents(int from, int to) {
    char buffer[65536];
    for (;;) {
        ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += put;
        }
    }
}

// Each call on the host path; the A and W calls map their paths to it.
DWORD GetFileAttributesOnHost(const std::string& host) {
    struct stat info;
    if (!StatHost(host, info)) return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (IsReadOnlyMode(info.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

BOOL SetFileAttributesOnHost(const std::string& host, DWORD attributes) {
    struct stat info;
    if (!StatHost(host, info)) return FALSE;
    mode_t mode = info.st_mode & 07777;
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
    if (chmod(host.c_str(), mode) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryOnHost(const std::string& host) {
    if (mkdir(host.c_str(), 0777) != 0) {
        SetLastErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryOnHost(const std::string& host) {
    if (rmdir(host.c_str()) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileOnHost(const std::string& host) {
    struct stat info;
    if (lstat(host.c_str(), &info) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && IsReadOnlyMode(info.st_mode))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(host.c_str()) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DWORD GetFileAttributesA(LPCSTR path) {
    std::string host;
    return ToHostPath(path, host) ? GetFileAttributesOnHost(host) : INVALID_FILE_ATTRIBUTES;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    std::string host;
    return ToHostPath(path, host) ? GetFileAttributesOnHost(host) : INVALID_FILE_ATTRIBUTES;
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
    std::string host;
    return ToHostPath(path, host) && SetFileAttributesOnHost(host, attributes);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    std::string host;
    return ToHostPath(path, host) && SetFileAttributesOnHost(host, attributes);
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    std::string host;
    return ToHostPath(path, host) && CreateDirectoryOnHost(host);
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    std::string host;
    return ToHostPath(path, host) && CreateDirectoryOnHost(host);
}

BOOL RemoveDirectoryA(LPCSTR path) {
    std::string host;
    return ToHostPath(path, host) && RemoveDirectoryOnHost(host);
}

BOOL RemoveDirectoryW(LPCWSTR path) {
    std::string host;
    return ToHostPath(path, host) && RemoveDirectoryOnHost(host);
}

BOOL DeleteFileA(LPCSTR path) {
    std::string host;
    return ToHostPath(path, host) && DeleteFileOnHost(host);
}

BOOL DeleteFileW(LPCWSTR path) {
    std::string host;
    return ToHostPath(path, host) && DeleteFileOnHost(host);
}

BOOL CopyFileA(LPCSTR source, LPCSTR destination, BOOL failIfExists) {
    std::string from, to;
    struct stat info, existing;
    if (!ToHostPath(source, from) || !ToHostPath(destination, to)) return FALSE;
    if (!StatHost(from, info)) return FALSE;
    if (S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (stat(to.c_str(), &existing) == 0) {
        if (failIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(existing.st_mode) || IsReadOnlyMode(existing.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    int in = open(from.c_str(), O_RDONLY);
    if (in < 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0) {
        SetLastErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
        close(in);
        return FALSE;
    }
    bool copied = CopyContents(in, out);
    int copyError = errno;
    // The copy keeps the source's attributes and time stamps.
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    copied = copied && futimens(out, times) == 0 && fchmod(out, info.st_mode & 07777) == 0;
    if (!copied) copyError = errno;
    copied = (close(out) == 0) && copied;
    close(in);
    if (!copied) {
        unlink(to.c_str());
        SetLastErrorFromErrno(copyError);
        return FALSE;
    }
    return TRUE;
}
