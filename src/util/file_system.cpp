#include "util/file_system.h"

#include <cstring>
#include <string>

namespace {

bool IsDriveRoot(const char* path) {
    return path[0] != '\0' && path[1] == ':' &&
           (path[2] == '\0' || (path[2] == '\\' && path[3] == '\0'));
}

// Calls visit(entry, fullPath) for each entry of the directory but "." and
// "..": every other name, those that begin with "." included.
template <typename Visit>
void ForEachEntry(const PathString& directory, Visit visit) {
    PathString pattern(directory);
    pattern.SetTrailingSeparator(true);
    PathString prefix(pattern);
    pattern.Append("*.*");
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern.Text(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const char* name = entry.cFileName;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        PathString full(prefix);
        full.Append(entry.cFileName);
        visit(entry, full);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

// Turns the last character of the component that ends at end into a digit
// so that the name is free or a directory. A double-byte last character
// becomes "0" and the digit, keeping the length.
bool DodgeFile(char* scratch, char* componentStart, char* end) {
    if (componentStart == end) return false;
    char* last = CharPrevA(componentStart, end);
    char* digit = last;
    if (end - last == 2) {
        last[0] = '0';
        digit = last + 1;
    }
    for (char d = '0'; d <= '9'; ++d) {
        *digit = d;
        if (!PathExists(scratch) || IsDirectory(scratch)) {
            CreateDirectoryA(scratch, nullptr);
            return true;
        }
    }
    return false;
}

}  // namespace

int PathExists(const char* path) {
    if (IsDriveRoot(path)) return 1;
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

int IsDirectory(const char* path) {
    if (IsDriveRoot(path)) return 1;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateDirectoryChain(PathString& path) {
    path.SetTrailingSeparator(true);
    if (IsDirectory(path.Text())) return true;

    std::string scratch(path.Text());
    PathString result;
    char* start = scratch.data();
    char* componentStart = start;
    for (char* p = start; *p != '\0'; p = CharNextA(p)) {
        if (*p != '\\') continue;
        *p = '\0';
        if (!IsDirectory(start)) {
            if (!PathExists(start)) {
                CreateDirectoryA(start, nullptr);
            } else if (!DodgeFile(start, componentStart, p)) {
                return false;
            }
        }
        result.Append(componentStart);
        result.SetTrailingSeparator(true);
        *p = '\\';
        componentStart = p + 1;
    }
    path.Assign(result);
    return true;
}

bool IsRootPath(const char* path) {
    if (path[0] == '\0' || std::strcmp(path, "\\") == 0 || std::strcmp(path, "/") == 0) return true;
    return path[1] == ':' &&
           (path[2] == '\0' || ((path[2] == '\\' || path[2] == '/') && path[3] == '\0'));
}

void DeleteTree(const PathString& directory) {
    if (IsRootPath(directory.Text())) return;
    // Every name, dot names included: nothing of a deleted tree may stay.
    ForEachEntry(directory, [](const WIN32_FIND_DATAA& entry, const PathString& path) {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteTree(path);
        } else if (!DeleteFileA(path.Text()) &&
                   (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
            // Only the library's own trees come here: a read-only file must
            // not outlive them.
            DWORD rest = entry.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
            SetFileAttributesA(path.Text(), rest ? rest : FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.Text());
        }
    });
    RemoveDirectoryA(directory.Text());
}
