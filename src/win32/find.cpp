// Directory search. The entries come sorted by strcmp of their code page 932
// names, so that what is built from a directory on Linux is reproducible.
// Every entry is listed: a name without a code page 932 form is handed out
// as it is by the wide calls, so that a caller can name it. A symbolic link
// is marked as a reparse point, as Windows marks one.
#include <dirent.h>
#include <errno.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "host_names.h"
#include "util/utf_forms.h"
#include "windows.h"

namespace {

// One entry in both forms: the wide listing hands out every entry, the
// ANSI one those whose name fits its buffer.
struct Listed {
    WIN32_FIND_DATAW wide;
    WIN32_FIND_DATAA ansi;
    bool hasAnsi;
    std::string hostName;
};

struct FindState {
    std::vector<Listed> entries;
    bool wide;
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

// The name as the ANSI calls give it. A "\" in a host name has no form in
// a Windows name either.
std::string AnsiName(std::u16string wide) {
    std::replace(wide.begin(), wide.end(), u'\\', u'?');
    int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), size, nullptr, nullptr);
    ansi.resize(static_cast<size_t>(size) - 1);
    return ansi;
}

bool MakeEntry(const std::string& directory, const std::string& name, Listed& entry) {
    const std::string path = directory + "/" + name;
    struct stat info;
    DWORD attributes;
    if (lstat(path.c_str(), &info) != 0) return false;  // gone since the directory was read
    if (S_ISLNK(info.st_mode)) {
        // Every symbolic link is marked, with its target's directory bit as
        // Windows gives a directory link; its times are the link's own.
        struct stat target;
        attributes = FILE_ATTRIBUTE_REPARSE_POINT;
        if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
            attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
        attributes = S_ISDIR(info.st_mode)   ? FILE_ATTRIBUTE_DIRECTORY
                     : S_ISREG(info.st_mode) ? FILE_ATTRIBUTE_ARCHIVE
                                             : FILE_ATTRIBUTE_DEVICE;
        if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    }
    const std::u16string wide = Utf8ToUtf16(name);
    if (wide.size() >= MAX_PATH) return false;  // no host name is that long
    WIN32_FIND_DATAW& data = entry.wide;
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = attributes;
    data.ftCreationTime = ToFileTime(info.st_ctim);
    data.ftLastAccessTime = ToFileTime(info.st_atim);
    data.ftLastWriteTime = ToFileTime(info.st_mtim);
    if (attributes & FILE_ATTRIBUTE_ARCHIVE) {
        uint64_t size = static_cast<uint64_t>(info.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size);
    }
    std::copy(wide.begin(), wide.end(), data.cFileName);

    const std::string ansi = AnsiName(wide);
    entry.hasAnsi = ansi.size() < MAX_PATH;
    std::memset(&entry.ansi, 0, sizeof entry.ansi);
    std::memcpy(&entry.ansi, &data, offsetof(WIN32_FIND_DATAA, cFileName));
    if (entry.hasAnsi) std::memcpy(entry.ansi.cFileName, ansi.c_str(), ansi.size() + 1);
    entry.hostName = name;
    return true;
}

HANDLE StartFind(const std::string& host, bool wide) {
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
    state->wide = wide;
    while (struct dirent* found = readdir(dir)) {
        Listed entry;
        if (Matches(namePattern, found->d_name) && MakeEntry(directory, found->d_name, entry) &&
            (wide || entry.hasAnsi)) {
            state->entries.push_back(entry);
        }
    }
    closedir(dir);
    std::sort(state->entries.begin(), state->entries.end(), [](const Listed& a, const Listed& b) {
        int order = std::strcmp(a.ansi.cFileName, b.ansi.cFileName);
        return order != 0 ? order < 0 : a.hostName < b.hostName;
    });
    if (state->entries.empty()) {
        delete state;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return state;
}

// The next entry of the search into data; false when there is none.
template <typename Data>
bool NextEntry(FindState* state, Data* data) {
    if (state->next >= state->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    const Listed& entry = state->entries[state->next++];
    if constexpr (std::is_same_v<Data, WIN32_FIND_DATAW>) {
        *data = entry.wide;
    } else {
        *data = entry.ansi;
    }
    return true;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    std::string host;
    if (!win32::ToHostPath(pattern, host)) return INVALID_HANDLE_VALUE;
    HANDLE find = StartFind(host, false);
    if (find != INVALID_HANDLE_VALUE) NextEntry(static_cast<FindState*>(find), data);
    return find;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
    return NextEntry(static_cast<FindState*>(find), data);
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    std::string host;
    if (!win32::ToHostPath(pattern, host)) return INVALID_HANDLE_VALUE;
    HANDLE find = StartFind(host, true);
    if (find != INVALID_HANDLE_VALUE) NextEntry(static_cast<FindState*>(find), data);
    return find;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    return NextEntry(static_cast<FindState*>(find), data);
}

BOOL FindClose(HANDLE find) {
    delete static_cast<FindState*>(find);
    return TRUE;
}
