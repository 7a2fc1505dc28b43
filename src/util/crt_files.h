// The C runtime's file calls, taking Windows paths on both platforms: on
// Windows the runtime itself, on Linux after the stand-in's name mapping.
#pragma once

#include <compare>
#include <cstdint>
#include <cstdio>
#include <string>

struct FileStatus {
    int64_t size;
    int64_t modified;  // seconds since 1970, UTC
    bool isDirectory;
};

FILE* FileOpen(const char* path, const char* mode);                             // fopen
int FileRemove(const char* path);                                               // remove
int FileStat(const char* path, FileStatus* status);                             // stat
int SetModificationTime(const char* path, int64_t accessed, int64_t modified);  // utime

// What tells two names of one directory apart from two directories: device
// and inode on Linux, volume and file index on Windows. False when the
// directory cannot be examined.
struct FileIdentity {
    uint64_t volume;
    uint64_t index;
    auto operator<=>(const FileIdentity& other) const = default;
};
bool GetFileIdentity(const char* path, FileIdentity* identity);

// Whether the path has a form on the host's file system (on Linux: in UTF-8);
// one without would be written under another name or not at all.
bool HasHostForm(const char* path);

// Whether the host's calls take a path that long: on Windows below
// MAX_PATH bytes; on Linux its host form below PATH_MAX bytes, no
// component over NAME_MAX. False also for a path without a host form.
bool FitsHostPath(const std::string& path);

// What a path names, links followed: a FIFO, a socket or a device is
// "other", something that must never be opened for reading; "missing"
// covers a link to nothing.
enum class FileKind { missing, regular, directory, other };
FileKind GetFileKind(const char* path);

// Whether the path itself is a symbolic link (on Windows any reparse point:
// a junction too), not what it leads to.
bool IsLink(const char* path);

// What the path itself names, a link not followed: nothing, a link as IsLink
// has it, or something else. One look where FileStat and IsLink take two.
enum class NameKind { missing, link, other };
NameKind GetNameKind(const char* path);

// The target of the symbolic link at path, its bytes as they stand, and the
// link's own modification time (seconds since 1970, UTC) where modified is
// given; false, with the
// platform's errno, when the path is no symbolic link or cannot be read.
// Only the Linux stand-in has links as entries: on Windows always false.
bool ReadLinkTarget(const char* path, std::string& target, int64_t* modified = nullptr);

// The path in UTF-8 with "/" between components, as the archive's extras
// name a directory; false when it has no such form.
bool ToUtf8Path(const std::string& path, std::string& utf8);

// A path in UTF-8 with "/" as a Windows path (code page 932, "\"), the form
// of the archive's names; false when it has no faithful form there.
bool PathFromUtf8(const std::string& utf8, std::string& path);
