// Directory search. The entries come sorted by strcmp of their code page 932
// names, so that what is built from a directory on Linux is reproducible.
#include <dirent.h>
#include <errno.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host_names.h"
#include "windows.h"

namespace {

struct FindState {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

FILETIME ToFileTime(const struct timespec& t) {
    // 100-nanosecond intervals since 1601-01-01.
    uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ULL) * 10000000ULL +
                     static_cast<uint64_t>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// "*" and "*.*" match every name, as on Windows; other patterns match the
// host name with the shell's rules.
bool Matches(const std::string& pattern, const std::string& name) {
    if (pattern == "*" || pattern == "*.*") return true;
    return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

bool MakeEntry(const std::string& directory, const std::string& name, WIN32_FIND_DATAA& data) {
    std::string windowsName;
    if (!win32::ToWindowsText(name, windowsName) || windowsName.size() >= MAX_PATH) return false;
    struct stat info;
    if (stat((directory + "/" + name).c_str(), &info) != 0) return false;
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes =
        S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if ((info.st_mode & S_IWUSR) == 0) data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    data.ftCreationTime = ToFileTime(info.st_ctim);
    data.ftLastAccessTime = ToFileTime(info.st_atim);
    data.ftLastWriteTime = ToFileTime(info.st_mtim);
    if (!S_ISDIR(info.st_mode)) {
        uint64_t size = static_cast<uint64_t>(info.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size);
    }
    std::memcpy(data.cFileName, windowsName.c_str(), windowsName.size() + 1);
    return true;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    std::string host;
    if (!win32::ToHostPath(pattern, host)) return INVALID_HANDLE_VALUE;
    size_t slash = host.rfind('/');
    std::string directory = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : host.substr(0, slash);
    std::string namePattern = slash == std::string::npos ? host : host.substr(slash + 1);

    DIR* dir = opendir(directory.c_str());
    if (!dir) {
        win32::SetLastErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
        return INVALID_HANDLE_VALUE;
    }
    auto* state = new FindState;
    while (struct dirent* entry = readdir(dir)) {
        WIN32_FIND_DATAA found;
        // A name without a code page 932 form cannot be handed out unchanged,
        // so it is not listed.
        if (Matches(namePattern, entry->d_name) && MakeEntry(directory, entry->d_name, found)) {
            state->entries.push_back(found);
        }
    }
    closedir(dir);
    std::sort(state->entries.begin(), state->entries.end(),
              [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
                  return std::strcmp(a.cFileName, b.cFileName) < 0;
              });
    if (state->entries.empty()) {
        delete state;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = state->entries[state->next++];
    return state;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
    auto* state = static_cast<FindState*>(find);
    if (state->next >= state->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = state->entries[state->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    delete static_cast<FindState*>(find);
    return TRUE;
}
