#include "util/crt_files.h"

#ifdef _WIN32
#include <errno.h>
#include <sys/stat.h>
#include <sys/utime.h>
#include <windows.h>

#include <algorithm>
#include <string>
#else
#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <string>

#include "host_names.h"
#endif

#ifdef _WIN32

FILE* FileOpen(const char* path, const char* mode) {
    return std::fopen(path, mode);
}
int FileRemove(const char* path) {
    return std::remove(path);
}

int FileStat(const char* path, FileStatus* status) {
    struct __stat64 info;
    if (_stat64(path, &info) != 0) return -1;
    *status = FileStatus{info.st_size, info.st_mtime, (info.st_mode & _S_IFDIR) != 0};
    return 0;
}

int SetModificationTime(const char* path, int64_t accessed, int64_t modified) {
    struct __utimbuf64 times = {accessed, modified};
    return _utime64(path, &times);
}

bool GetFileIdentity(const char* path, FileIdentity* identity) {
    // A directory opens only with backup semantics; nothing is read or written.
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return false;
    identity->volume = info.dwVolumeSerialNumber;
    identity->index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

bool HasHostForm(const char* path) {
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0) != 0;
}

bool FitsHostPath(const std::string& path) {
    return path.size() < MAX_PATH && HasHostForm(path.c_str());
}

FileKind GetFileKind(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::missing;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::other;
    // Opening without access follows a link and tells a disk file from a
    // device such as NUL; nothing is read.
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::missing;
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::directory : FileKind::regular;
    }
    const DWORD type = GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (type != FILE_TYPE_DISK) return FileKind::other;
    const DWORD target = known ? info.dwFileAttributes : attributes;
    return target & FILE_ATTRIBUTE_DIRECTORY ? FileKind::directory : FileKind::regular;
}

NameKind GetNameKind(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return NameKind::missing;
    return attributes & FILE_ATTRIBUTE_REPARSE_POINT ? NameKind::link : NameKind::other;
}

bool IsLink(const char* path) {
    return GetNameKind(path) == NameKind::link;
}

bool ReadLinkTarget(const char*, std::string&, int64_t*) {
    errno = ENOSYS;
    return false;
}

bool ToUtf8Path(const std::string& path, std::string& utf8) {
    const int units =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    if (units == 0) return false;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.c_str(), -1, wide.data(), units);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes == 0) return false;
    utf8.assign(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.pop_back();
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return true;
}

bool PathFromUtf8(const std::string& utf8, std::string& path) {
    // Code page 932 said outright: the archive's names are in it, whatever
    // the process's code page.
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                               static_cast<int>(utf8.size()), nullptr, 0);
    if (wideLength <= 0) return false;
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), wideLength);
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength,
                                           nullptr, 0, nullptr, &lossy);
    if (length <= 0 || lossy) return false;
    path.assign(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, path.data(), length,
                        nullptr, &lossy);
    // Trail bytes of code page 932 start at 0x40: every 0x2F is a separator.
    std::replace(path.begin(), path.end(), '/', '\\');
    return true;
}

#else

namespace {
// A path without a host form is reported as a missing file.
bool HostPath(const char* path, std::string& host) {
    if (win32::ToHostPath(path, host)) return true;
    errno = ENOENT;
    return false;
}
}  // namespace

bool HasHostForm(const char* path) {
    std::string host;
    return win32::ToHostPath(path, host);
}

bool FitsHostPath(const std::string& path) {
    std::string host;
    if (!win32::ToHostPath(path.c_str(), host) || host.size() >= PATH_MAX) return false;
    size_t start = 0;
    for (size_t end = host.find('/'); end != std::string::npos; end = host.find('/', start)) {
        if (end - start > NAME_MAX) return false;
        start = end + 1;
    }
    return host.size() - start <= NAME_MAX;
}

FILE* FileOpen(const char* path, const char* mode) {
    std::string host;
    return HostPath(path, host) ? std::fopen(host.c_str(), mode) : nullptr;
}

int FileRemove(const char* path) {
    std::string host;
    return HostPath(path, host) ? std::remove(host.c_str()) : -1;
}

int FileStat(const char* path, FileStatus* status) {
    std::string host;
    struct stat info;
    if (!HostPath(path, host) || stat(host.c_str(), &info) != 0) return -1;
    *status = FileStatus{static_cast<int64_t>(info.st_size), static_cast<int64_t>(info.st_mtime),
                         S_ISDIR(info.st_mode)};
    return 0;
}

int SetModificationTime(const char* path, int64_t accessed, int64_t modified) {
    std::string host;
    if (!HostPath(path, host)) return -1;
    struct utimbuf times = {static_cast<time_t>(accessed), static_cast<time_t>(modified)};
    return utime(host.c_str(), &times);
}

bool GetFileIdentity(const char* path, FileIdentity* identity) {
    std::string host;
    struct stat info;
    if (!HostPath(path, host) || stat(host.c_str(), &info) != 0) return false;
    identity->volume = static_cast<uint64_t>(info.st_dev);
    identity->index = static_cast<uint64_t>(info.st_ino);
    return true;
}

FileKind GetFileKind(const char* path) {
    std::string host;
    struct stat info;
    if (!HostPath(path, host) || stat(host.c_str(), &info) != 0) return FileKind::missing;
    if (S_ISREG(info.st_mode)) return FileKind::regular;
    return S_ISDIR(info.st_mode) ? FileKind::directory : FileKind::other;
}

NameKind GetNameKind(const char* path) {
    std::string host;
    struct stat info;
    if (!HostPath(path, host) || lstat(host.c_str(), &info) != 0) return NameKind::missing;
    return S_ISLNK(info.st_mode) ? NameKind::link : NameKind::other;
}

bool IsLink(const char* path) {
    return GetNameKind(path) == NameKind::link;
}

bool ReadLinkTarget(const char* path, std::string& target, int64_t* modified) {
    std::string host;
    struct stat info;
    if (!HostPath(path, host) || lstat(host.c_str(), &info) != 0) return false;
    if (!S_ISLNK(info.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // A target longer than the link said when it was looked at has changed
    // since: read again.
    std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
    for (;;) {
        const ssize_t got = readlink(host.c_str(), bytes.data(), bytes.size());
        if (got < 0) return false;
        if (static_cast<size_t>(got) < bytes.size()) {
            bytes.resize(static_cast<size_t>(got));
            break;
        }
        bytes.resize(bytes.size() * 2);
    }
    target = std::move(bytes);
    if (modified) *modified = static_cast<int64_t>(info.st_mtime);
    return true;
}

bool ToUtf8Path(const std::string& path, std::string& utf8) {
    return win32::ToHostPath(path.c_str(), utf8);
}

bool PathFromUtf8(const std::string& utf8, std::string& path) {
    return win32::ToWindowsText(utf8, path);
}

#endif
