/*
 * Fills in what the drivers report: one entry's status line, and the error number behind a failed
 * read or platform call. Both error helpers read state that a later call can overwrite, so they
 * belong directly after the failure.
 */
#include "archive/report/message_parts.h"

#include <windows.h>

#include <cerrno>

#include "archive/report/interaction.h"

void EntryStatus(Interaction& interaction, MessageId id, int32_t index, int32_t count,
                 const std::string& name, int64_t size) {
    // Widened before the addition, so the largest index cannot overflow; index 0 is shown as 1
    // while entry stays 0.
    interaction.ShowStatus({.id = id,
                            .paths = {name},
                            .numbers = {int64_t{index} + 1, count, size},
                            .entry = index,
                            .entryName = name});
}

int ReadErrno(std::FILE* file) {
    // At a plain end of file errno may still hold an older failure's value, so it is ignored.
    return std::ferror(file) ? errno : 0;
}

int PlatformErrno() {
#ifdef _WIN32
    // The system's codes of the failures a user can act on, as the runtime
    // names them; the others have no reason to show.
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        default:
            return 0;
    }
#else
    return errno;
#endif
}
