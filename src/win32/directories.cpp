// The temporary and the current directory, and unique temporary names.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host_names.h"
#include "windows.h"

using win32::ReturnText;

namespace {

bool CurrentHostDirectory(std::string& host) {
    char path[4096];
    if (!getcwd(path, sizeof path)) {
        win32::SetLastErrorFromErrno(errno);
        return false;
    }
    host = path;
    return true;
}

std::string TempHostDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    return (tmp && *tmp) ? tmp : "/tmp";
}

}  // namespace

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    std::string text;
    if (!win32::ToWindowsText(TempHostDirectory(), text)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (text.empty() || text.back() != '\\') text += '\\';
    return ReturnText(text, size, buffer);
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
    std::u16string text = win32::ToWideWindowsText(TempHostDirectory());
    if (text.empty() || text.back() != u'\\') text += u'\\';
    return ReturnText(text, size, buffer);
}

UINT GetTempFileNameA(LPCSTR directory, LPCSTR prefix, UINT unique, LPSTR name) {
    std::string base = directory;
    if (!base.empty() && base.back() != '\\') base += '\\';
    base.append(prefix, strnlen(prefix, 3));

    auto compose = [&](UINT number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X.tmp", number);
        return base + hex;
    };
    if (unique != 0) {
        std::string text = compose(unique & 0xFFFF);
        if (text.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        std::memcpy(name, text.c_str(), text.size() + 1);
        return unique & 0xFFFF;
    }
    // As the system does: start from a number taken from the clock and create
    // the first name that is free, so that the file reserves it.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    UINT start = static_cast<UINT>(now.tv_nsec / 1000 ^ getpid());
    for (UINT i = 0; i < 0xFFFF; ++i) {
        UINT number = (start + i) % 0xFFFF + 1;
        std::string text = compose(number);
        std::string host;
        if (text.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        if (!win32::ToHostPath(text.c_str(), host)) return 0;
        int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            close(fd);
            std::memcpy(name, text.c_str(), text.size() + 1);
            return number;
        }
        if (errno != EEXIST) {
            win32::SetLastErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    std::string host, text;
    if (!CurrentHostDirectory(host)) return 0;
    if (!win32::ToWindowsText(host, text)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return ReturnText(text, size, buffer);
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    std::string host;
    if (!CurrentHostDirectory(host)) return 0;
    return ReturnText(win32::ToWideWindowsText(host), size, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    std::string host;
    if (!win32::ToHostPath(path, host)) return FALSE;
    if (chdir(host.c_str()) != 0) {
        win32::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}
