#include "util/output_tree.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#ifdef _WIN32
#include <sys/utime.h>

#include "util/file_offset.h"
#else
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "descriptor_handle.h"
#include "host_names.h"
#endif

#include "util/path_toolkit.h"

namespace {

// Enough tries to get past names taken by another run in the same place.
constexpr int kTemporaryTries = 1000;

std::string TemporaryName(uint32_t number) {
    char name[kTemporaryNameLength + 1];
    std::snprintf(name, sizeof name, "kq5%08X.tmp", static_cast<unsigned>(number));
    return name;
}

}  // namespace

struct OutputTree::Level {
    std::string name;  // the component as the entry has it
    std::string path;  // outputDir + the levels down to this one, without a separator after
#ifdef _WIN32
    HANDLE handle;
#else
    int handle;
    dev_t device;  // what the handle was opened on, to see it moved
    ino_t inode;
    std::string hostPath;  // the host names from the root down to this level, joined by "/"
    bool ours;             // made by this tree, whatever Keep says since
#endif
    bool made;  // made for the entry at hand, since the last Keep
};

OutputTree::OutputTree(const std::string& outputDir)
    : outputDir(outputDir),
      // Where runs in one place start looking for a free temporary name.
      nextTemporary(static_cast<uint32_t>(std::time(nullptr)) ^
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this))) {}

OutputTree::~OutputTree() {
    CloseFrom(0);
#ifdef _WIN32
    if (root != INVALID_HANDLE_VALUE) CloseHandle(root);
#else
    if (root >= 0) close(root);
#endif
}

OutputTree::Entered OutputTree::Enter(const std::string& directory) {
    if (!OpenRoot()) return {Step::openFailed, outputDir};
    std::vector<size_t> ends;
    for (size_t end = NextSeparator(directory, 0); end != std::string::npos;
         end = NextSeparator(directory, end + 1)) {
        ends.push_back(end);
    }
    // The levels the entry before shares with this one stay as they are.
    size_t same = 0;
    for (size_t start = 0; same < levels.size() && same < ends.size(); ++same) {
        if (levels[same].name != directory.substr(start, ends[same] - start)) break;
        start = ends[same] + 1;
    }
    CloseFrom(same);
    for (size_t depth = same; depth < ends.size(); ++depth) {
        const size_t start = depth == 0 ? 0 : ends[depth - 1] + 1;
        Entered entered = Descend(directory.substr(start, ends[depth] - start),
                                  outputDir + directory.substr(0, ends[depth]));
        if (entered.step != Step::entered) return entered;
    }
    return {Step::entered, ""};
}

void OutputTree::Abandon() {
    while (!levels.empty() && levels.back().made) {
        const Level level = levels.back();
        CloseFrom(levels.size() - 1);
#ifdef _WIN32
        RemoveDirectoryA(level.path.c_str());
#else
        std::string host;
        if (win32::ToHostPath(level.name.c_str(), host))
            unlinkat(levels.empty() ? root : levels.back().handle, host.c_str(), AT_REMOVEDIR);
#endif
    }
}

void OutputTree::Keep() {
    for (Level& level : levels) level.made = false;
}

void OutputTree::CloseFrom(size_t depth) {
    while (levels.size() > depth) {
#ifdef _WIN32
        CloseHandle(levels.back().handle);
#else
        close(levels.back().handle);
#endif
        levels.pop_back();
    }
}

#ifdef _WIN32

namespace {

// The level itself, a reparse point not followed, held so that it cannot be
// renamed or deleted (no FILE_SHARE_DELETE) while files are made below it.
HANDLE OpenLevel(const std::string& path) {
    return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Closes the handle without losing the reason of the failure at hand.
void CloseKeepingError(HANDLE handle) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    SetLastError(error);
}

}  // namespace

bool OutputTree::OpenRoot() {
    if (root != INVALID_HANDLE_VALUE) return true;
    // Links followed: the output directory may be one.
    root = CreateFileA(outputDir.empty() ? "." : outputDir.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return root != INVALID_HANDLE_VALUE;
}

OutputTree::Entered OutputTree::Descend(const std::string& name, const std::string& path) {
    bool made = false;
    HANDLE handle = OpenLevel(path);
    if (handle == INVALID_HANDLE_VALUE &&
        (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)) {
        if (CreateDirectoryA(path.c_str(), nullptr)) {
            made = true;
        } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return {Step::mkdirFailed, path};
        }
        handle = OpenLevel(path);
    }
    if (handle == INVALID_HANDLE_VALUE) return {Step::openFailed, path};
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        CloseKeepingError(handle);
        return {Step::openFailed, path};
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        CloseHandle(handle);
        return {Step::link, path};
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        SetLastError(ERROR_DIRECTORY);
        return {Step::openFailed, path};
    }
    levels.push_back({name, path, handle, made});
    return {Step::entered, ""};
}

std::string OutputTree::MovedLevel() const {
    return "";
}

std::string OutputTree::Place(const std::string& name) const {
    return levels.empty() ? outputDir + name : levels.back().path + "\\" + name;
}

HANDLE OutputTree::CreateTemporary(std::string& name) {
    for (int i = 0; i < kTemporaryTries; ++i) {
        name = TemporaryName(nextTemporary++);
        HANDLE handle = CreateFileA(Place(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
    return INVALID_HANDLE_VALUE;
}

bool OutputTree::Remove(const std::string& name) {
    return DeleteFileA(Place(name).c_str()) != 0;
}

bool OutputTree::TakeFreeName(const std::string& from, const std::string& to) {
    return MoveFileExA(Place(from).c_str(), Place(to).c_str(), 0) != 0;
}

bool OutputTree::Replace(const std::string& from, const std::string& to) {
    return MoveFileExA(Place(from).c_str(), Place(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

int OutputTree::SetModificationTime(const std::string& name, int64_t time) {
    struct __utimbuf64 times = {time, time};
    return _utime64(Place(name).c_str(), &times) == 0 ? 0 : errno;
}

bool OutputTree::CloseDated(HANDLE file, const std::string& name, int64_t time, int* timeError,
                            int) {
    // The file is opened without sharing: utime can open it once it is closed.
    if (!CloseHandle(file)) return false;
    *timeError = SetModificationTime(name, time);
    return true;
}

bool OutputTree::Identity(const std::string& name, FileIdentity* identity) {
    return GetFileIdentity(Place(name).c_str(), identity);
}

int OutputTree::SetLevelAttributes(int, bool dated, int64_t time) {
    if (!dated || levels.empty()) return 0;
    // A handle of its own that may write the times; a level is never a
    // reparse point (Descend saw to it), and one that became one is left.
    HANDLE level = CreateFileA(levels.back().path.c_str(), FILE_WRITE_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (level == INVALID_HANDLE_VALUE) return EACCES;
    BY_HANDLE_FILE_INFORMATION info;
    int error = 0;
    if (!GetFileInformationByHandle(level, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = ELOOP;
    } else {
        // 100-nanosecond steps since 1601-01-01.
        const uint64_t ticks = static_cast<uint64_t>(time + 11644473600LL) * 10000000u;
        FILETIME when = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        if (!SetFileTime(level, nullptr, &when, &when)) error = EACCES;
    }
    CloseHandle(level);
    return error;
}

// A read at an offset moves the file pointer of a handle: the writes name
// their offset too.
bool OutputTree::Append(HANDLE file, int64_t end, const void* bytes, DWORD count, DWORD* written) {
    OVERLAPPED at = AtFileOffset(end);
    return WriteFile(file, bytes, count, written, &at) != 0;
}

bool OutputTree::ReadAt(HANDLE file, int64_t offset, void* bytes, DWORD count) {
    DWORD done = 0;
    while (done < count) {
        OVERLAPPED at = AtFileOffset(offset + done);
        DWORD read = 0;
        if (!ReadFile(file, static_cast<char*>(bytes) + done, count - done, &read, &at)) {
            return false;
        }
        if (read == 0) {
            SetLastError(ERROR_HANDLE_EOF);
            return false;
        }
        done += read;
    }
    return true;
}

bool OutputTree::Identity(HANDLE file, FileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    identity->volume = info.dwVolumeSerialNumber;
    identity->index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

#else

namespace {

constexpr int kLevelFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A component without a host form cannot be reached: names are checked for
// one before anything is written.
bool HostName(const std::string& name, std::string& host) {
    if (win32::ToHostPath(name.c_str(), host)) return true;
    errno = ENOENT;
    return false;
}

}  // namespace

bool OutputTree::OpenRoot() {
    if (root >= 0) return true;
    std::string host;
    if (!HostName(outputDir.empty() ? "." : outputDir, host)) return false;
    // Links followed: the output directory may be one.
    root = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return root >= 0;
}

OutputTree::Entered OutputTree::Descend(const std::string& name, const std::string& path) {
    std::string host;
    if (!HostName(name, host)) return {Step::openFailed, path};
    const int parent = levels.empty() ? root : levels.back().handle;
    bool made = false;
    // Below a level this tree made, a level is mostly not there yet: made
    // at once, and opened then.
    const bool newParent = !levels.empty() && levels.back().ours;
    int fd = newParent ? -1 : openat(parent, host.c_str(), kLevelFlags);
    if (newParent || (fd < 0 && errno == ENOENT)) {
        if (mkdirat(parent, host.c_str(), 0777) == 0) {
            made = true;
        } else if (errno != EEXIST) {
            return {Step::mkdirFailed, path};
        }
        fd = openat(parent, host.c_str(), kLevelFlags);
    }
    if (fd < 0) {
        // O_NOFOLLOW says ELOOP for a link; O_DIRECTORY may say ENOTDIR first.
        const int error = errno;
        struct stat info;
        if (error == ELOOP ||
            (error == ENOTDIR && fstatat(parent, host.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISLNK(info.st_mode))) {
            return {Step::link, path};
        }
        errno = error;
        return {Step::openFailed, path};
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return {Step::openFailed, path};
    }
    std::string hostPath = levels.empty() ? host : levels.back().hostPath + "/" + host;
    levels.push_back({name, path, fd, info.st_dev, info.st_ino, std::move(hostPath), made, made});
    return {Step::entered, ""};
}

// The whole chain in one lookup from the root that refuses every link and
// every way out of the root: when it ends at the deepest held level, that
// level, and all that is made in it, lies below the output directory under
// the entry's names. False also where the kernel has no openat2; the walk
// level by level then decides.
bool OutputTree::ChainInPlace() const {
    const Level& deepest = levels.back();
    struct open_how how = {};
    how.flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const int fd =
        static_cast<int>(syscall(SYS_openat2, root, deepest.hostPath.c_str(), &how, sizeof how));
    if (fd < 0) return false;
    struct stat info;
    const bool same =
        fstat(fd, &info) == 0 && info.st_dev == deepest.device && info.st_ino == deepest.inode;
    close(fd);
    return same;
}

std::string OutputTree::MovedLevel() const {
    if (levels.empty() || ChainInPlace()) return "";
    for (size_t depth = 0; depth < levels.size(); ++depth) {
        const Level& level = levels[depth];
        const int parent = depth == 0 ? root : levels[depth - 1].handle;
        std::string host;
        struct stat info;
        if (!HostName(level.name, host) ||
            fstatat(parent, host.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            info.st_dev != level.device || info.st_ino != level.inode) {
            return level.path;
        }
    }
    return "";
}

HANDLE OutputTree::CreateTemporary(std::string& name) {
    const int place = levels.empty() ? root : levels.back().handle;
    for (int i = 0; i < kTemporaryTries; ++i) {
        name = TemporaryName(nextTemporary++);
        int fd =
            openat(place, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return win32::AdoptDescriptor(fd);
        if (errno != EEXIST) return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

bool OutputTree::Remove(const std::string& name) {
    std::string host;
    return HostName(name, host) &&
           unlinkat(levels.empty() ? root : levels.back().handle, host.c_str(), 0) == 0;
}

bool OutputTree::TakeFreeName(const std::string& from, const std::string& to) {
    std::string source, target;
    if (!HostName(from, source) || !HostName(to, target)) return false;
    const int place = levels.empty() ? root : levels.back().handle;
    return renameat2(place, source.c_str(), place, target.c_str(), RENAME_NOREPLACE) == 0;
}

bool OutputTree::Replace(const std::string& from, const std::string& to) {
    std::string source, target;
    if (!HostName(from, source) || !HostName(to, target)) return false;
    const int place = levels.empty() ? root : levels.back().handle;
    // As on Windows: a directory or a read-only file there is not replaced,
    // whoever runs the call; a link is.
    struct stat info;
    if (fstatat(place, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
            errno = EACCES;
            return false;
        }
    }
    return renameat(place, source.c_str(), place, target.c_str()) == 0;
}

bool OutputTree::CloseDated(HANDLE file, const std::string&, int64_t time, int* timeError,
                            int mode) {
    const int fd = win32::DescriptorOf(file);
    if (mode != kKeepMode && fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        const int error = errno;
        CloseHandle(file);
        errno = error;
        return false;
    }
    const struct timespec times[2] = {{static_cast<time_t>(time), 0},
                                      {static_cast<time_t>(time), 0}};
    *timeError = futimens(fd, times) == 0 ? 0 : errno;
    return CloseHandle(file) != 0;
}

int OutputTree::SetLevelAttributes(int mode, bool dated, int64_t time) {
    if (levels.empty()) return 0;
    const int fd = levels.back().handle;
    if (mode != kKeepMode && fchmod(fd, static_cast<mode_t>(mode)) != 0) return errno;
    const struct timespec times[2] = {{static_cast<time_t>(time), 0},
                                      {static_cast<time_t>(time), 0}};
    return !dated || futimens(fd, times) == 0 ? 0 : errno;
}

bool OutputTree::CreateLinkTemporary(const std::string& target, int64_t time, std::string& name,
                                     int* timeError) {
    const int place = levels.empty() ? root : levels.back().handle;
    for (int i = 0; i < kTemporaryTries; ++i) {
        name = TemporaryName(nextTemporary++);
        if (symlinkat(target.c_str(), place, name.c_str()) == 0) {
            const struct timespec times[2] = {{static_cast<time_t>(time), 0},
                                              {static_cast<time_t>(time), 0}};
            *timeError =
                utimensat(place, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool OutputTree::LinkIdentity(const std::string& name, FileIdentity* identity) {
    std::string host;
    struct stat info;
    if (!HostName(name, host) || fstatat(levels.empty() ? root : levels.back().handle, host.c_str(),
                                         &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    identity->volume = static_cast<uint64_t>(info.st_dev);
    identity->index = static_cast<uint64_t>(info.st_ino);
    return true;
}

bool OutputTree::Identity(const std::string& name, FileIdentity* identity) {
    std::string host;
    struct stat info;
    if (!HostName(name, host) ||
        fstatat(levels.empty() ? root : levels.back().handle, host.c_str(), &info, 0) != 0) {
        return false;
    }
    identity->volume = static_cast<uint64_t>(info.st_dev);
    identity->index = static_cast<uint64_t>(info.st_ino);
    return true;
}

bool OutputTree::Identity(HANDLE file, FileIdentity* identity) {
    struct stat info;
    if (fstat(win32::DescriptorOf(file), &info) != 0) return false;
    identity->volume = static_cast<uint64_t>(info.st_dev);
    identity->index = static_cast<uint64_t>(info.st_ino);
    return true;
}

// pread leaves the descriptor's offset, where the writes go on, alone.
bool OutputTree::Append(HANDLE file, int64_t, const void* bytes, DWORD count, DWORD* written) {
    return WriteFile(file, bytes, count, written, nullptr) != 0;
}

bool OutputTree::ReadAt(HANDLE file, int64_t offset, void* bytes, DWORD count) {
    const int fd = win32::DescriptorOf(file);
    DWORD done = 0;
    while (done < count) {
        const ssize_t read = pread(fd, static_cast<char*>(bytes) + done, count - done,
                                   static_cast<off_t>(offset + done));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) {
            if (read == 0) errno = EIO;
            return false;
        }
        done += static_cast<DWORD>(read);
    }
    return true;
}

#endif
