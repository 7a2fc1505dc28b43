// File handles for writing (CreateFileA/W, WriteFile, CloseHandle) and
// renaming (MoveFileExA/W). As in files.cpp, a read-only file (owner write bit
// clear) is never opened for writing nor replaced, whoever runs the call.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "descriptor_handle.h"
#include "host_names.h"
#include "windows.h"
#include "write_fault.h"

using win32::SetLastErrorFromErrno;
using win32::ToHostPath;

int64_t win32::writeFileBudget = -1;

namespace {

// What a file HANDLE points to.
struct FileHandle {
    int fd;
};

FileHandle* FromHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<FileHandle*>(handle);
}

bool IsReadOnlyMode(mode_t mode) {
    return (mode & S_IWUSR) == 0;
}

// The error of a path that does not resolve: Windows tells a missing file
// (ERROR_FILE_NOT_FOUND) from a missing directory on the way
// (ERROR_PATH_NOT_FOUND), while open(2) and rename(2) say ENOENT for both.
void SetMissingPathError(const std::string& host) {
    std::string::size_type slash = host.find_last_of('/');
    std::string parent = slash == std::string::npos ? "." : host.substr(0, slash + 1);
    struct stat info;
    bool parentIsDirectory = stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    SetLastError(parentIsDirectory ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

void SetOpenError(int error, const std::string& host) {
    if (error == ENOENT) {
        SetMissingPathError(host);
    } else if (error == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);  // what CREATE_NEW reports
    } else {
        SetLastErrorFromErrno(error);
    }
}

// Only what the library passes. Linux does not lock files, so the exclusive
// share mode 0 is accepted but not enforced.
bool IsSupportedOpen(DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    bool writing = access == GENERIC_WRITE;
    bool supported = (writing && (disposition == CREATE_ALWAYS || disposition == CREATE_NEW ||
                                  disposition == OPEN_EXISTING)) ||
                     (access == GENERIC_READ && disposition == OPEN_EXISTING);
    if (!supported || shareMode != 0 || security != nullptr || templateFile != nullptr ||
        (flagsAndAttributes != 0 && flagsAndAttributes != FILE_ATTRIBUTE_NORMAL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

HANDLE OpenOnHost(const std::string& host, DWORD access, DWORD disposition) {
    bool writing = access == GENERIC_WRITE;
    // Windows refuses to open a directory or, for writing, a read-only
    // file; CREATE_NEW fails on any existing name, so open(2) reports that.
    struct stat info;
    bool exists = stat(host.c_str(), &info) == 0;
    if (exists && disposition != CREATE_NEW &&
        (S_ISDIR(info.st_mode) || (writing && IsReadOnlyMode(info.st_mode)))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int flags = writing ? O_WRONLY : O_RDONLY;
    if (disposition == CREATE_ALWAYS) flags |= O_CREAT | O_TRUNC;
    if (disposition == CREATE_NEW) flags |= O_CREAT | O_EXCL;
    int fd = open(host.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetOpenError(errno, host);
        return INVALID_HANDLE_VALUE;
    }
    // As documented: CREATE_ALWAYS succeeds with ERROR_ALREADY_EXISTS when
    // it truncated a file, and with 0 when it created one.
    SetLastError(disposition == CREATE_ALWAYS && exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return new FileHandle{fd};
}

BOOL MoveOnHost(const std::string& from, const std::string& to, DWORD flags) {
    struct stat sourceInfo, target;
    if (lstat(from.c_str(), &sourceInfo) != 0) {
        if (errno == ENOENT)
            SetMissingPathError(from);
        else
            SetLastErrorFromErrno(errno);
        return FALSE;
    }
    // rename(2) replaces silently; Windows replaces only when asked, and
    // never a read-only file or a directory. Windows would replace a file by
    // a directory, which rename(2) cannot do in one step: refused here.
    if (lstat(to.c_str(), &target) == 0) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(target.st_mode) || S_ISDIR(sourceInfo.st_mode) ||
            (!S_ISLNK(target.st_mode) && IsReadOnlyMode(target.st_mode))) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (rename(from.c_str(), to.c_str()) != 0) {
        // The source exists, so ENOENT means the target's directory is missing.
        SetLastErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
        return FALSE;
    }
    return TRUE;
}

bool IsSupportedMove(DWORD flags) {
    if (flags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    std::string host;
    if (!IsSupportedOpen(access, shareMode, security, disposition, flagsAndAttributes,
                         templateFile) ||
        !ToHostPath(path, host)) {
        return INVALID_HANDLE_VALUE;
    }
    return OpenOnHost(host, access, disposition);
}

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    std::string host;
    if (!IsSupportedOpen(access, shareMode, security, disposition, flagsAndAttributes,
                         templateFile) ||
        !ToHostPath(path, host)) {
        return INVALID_HANDLE_VALUE;
    }
    return OpenOnHost(host, access, disposition);
}

HANDLE win32::AdoptDescriptor(int fd) {
    return new FileHandle{fd};
}

int win32::DescriptorOf(HANDLE handle) {
    const FileHandle* file = FromHandle(handle);
    return file ? file->fd : -1;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, LPVOID overlapped) {
    FileHandle* handle = FromHandle(file);
    if (!handle) return FALSE;
    // Without overlapped I/O the count of bytes written is required.
    if (written == nullptr || overlapped != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A file write on Windows completes in full or fails; write(2) may
    // stop early, so go on until all is written or an error comes.
    const char* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    if (win32::writeFileBudget >= 0 && count > win32::writeFileBudget) {
        // The test's full disk: what fits goes out, the rest fails.
        DWORD fits = static_cast<DWORD>(win32::writeFileBudget);
        if (WriteFile(file, buffer, fits, written, nullptr)) SetLastError(ERROR_DISK_FULL);
        win32::writeFileBudget = 0;
        return FALSE;
    }
    if (win32::writeFileBudget >= 0) win32::writeFileBudget -= count;
    while (done < count) {
        ssize_t put = write(handle->fd, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            *written = done;
            if (put < 0)
                SetLastErrorFromErrno(errno);  // ENOSPC: ERROR_DISK_FULL
            else
                SetLastError(ERROR_WRITE_FAULT);
            return FALSE;
        }
        done += static_cast<DWORD>(put);
    }
    *written = done;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    FileHandle* file = FromHandle(handle);
    if (!file) return FALSE;
    // close(2) may report a late write error; the handle is gone either way
    // (also after EINTR, on Linux).
    int result = close(file->fd);
    int error = errno;
    delete file;
    if (result != 0 && error != EINTR) {
        SetLastErrorFromErrno(error);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR source, LPCSTR destination, DWORD flags) {
    std::string from, to;
    return IsSupportedMove(flags) && ToHostPath(source, from) && ToHostPath(destination, to) &&
           MoveOnHost(from, to, flags);
}

BOOL MoveFileExW(LPCWSTR source, LPCWSTR destination, DWORD flags) {
    std::string from, to;
    return IsSupportedMove(flags) && ToHostPath(source, from) && ToHostPath(destination, to) &&
           MoveOnHost(from, to, flags);
}
