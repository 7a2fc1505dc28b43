#include "archive/create/file_list.h"

#include <limits.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "archive/create/entry_name.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "util/path_toolkit.h"

namespace {

// The composed texts live in buffers of this size, and the system takes no
// path of MAX_PATH bytes or more on Windows, of PATH_MAX on Linux.
constexpr size_t kNameBuffer = 1024;
#ifdef _WIN32
constexpr size_t kPathLimit = MAX_PATH;
#else
constexpr size_t kPathLimit = PATH_MAX;
#endif

bool IsSelfOrParent(const WideText& name) {
    return (name.size() == 1 && name[0] == '.') ||
           (name.size() == 2 && name[0] == '.' && name[1] == '.');
}

// The listing order of two names of one directory: the stand-in's is strcmp
// of the code page names; Windows orders them without regard to case.
bool ListedBefore(const std::string& a, const std::string& b) {
#ifdef _WIN32
    WideText wideA, wideB;
    if (ToWideText(a, wideA) && ToWideText(b, wideB) && !wideA.empty() && !wideB.empty()) {
        CharUpperBuffW(wideA.data(), static_cast<DWORD>(wideA.size()));
        CharUpperBuffW(wideB.data(), static_cast<DWORD>(wideB.size()));
        if (wideA != wideB) return wideA < wideB;
    }
#endif
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

std::vector<std::string> Components(const std::string& name) {
    std::vector<std::string> components;
    size_t start = 0;
    for (size_t end : NameSeparators(name)) {
        components.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    components.push_back(name.substr(start));
    return components;
}

}  // namespace

FileList::FileList(Interaction& interaction) : interaction(interaction) {}

Result FileList::Refuse(MessageId id, const std::string& shownPath, int error) {
    interaction.ShowWarning({.id = id, .paths = {shownPath}, .error = error});
    return Result::failed;
}

// Whether the path fits every buffer and the system's limit; a name is never
// cut, it is refused.
bool FileList::Fits(const std::string& path) {
    if (path.size() < kPathLimit && path.size() < kNameBuffer) return true;
    return Refuse(MessageId::NameTooLong, path) == Result::done;
}

Result FileList::Gather(const std::string& path, const std::string& name) {
    if (!Fits(path)) return Result::failed;
    if (!IsEntryPath(name)) return Refuse(MessageId::NameWithoutForm, ShownName(path));
    switch (GetFileKind(path.c_str())) {
        case FileKind::regular:
            return AddFile(path, name);
        case FileKind::directory:
            return ScanDirectory(path, name);
        case FileKind::other:
            return Refuse(MessageId::NotARegularFile, path);
        case FileKind::missing:
            break;
    }
    return Refuse(MessageId::InputStatFailed, path, PlatformErrno());
}

// The file as it is now, which is what the archive must hold.
Result FileList::AddFile(const std::string& path, const std::string& name) {
    ScannedFile scanned;
    switch (ScanFile(path.c_str(), &scanned)) {
        case FileKind::regular:
            entries.push_back({name, path, scanned, false, {}});
            return Result::done;
        case FileKind::missing:
            return Refuse(MessageId::InputStatFailed, path, PlatformErrno());
        default:
            return Refuse(MessageId::NotARegularFile, path);
    }
}

// The link itself, as it is now: its target is its bytes. It has no
// identity of a file (none is opened), so it is never taken for the output.
Result FileList::AddLink(const std::string& path, const std::string& name) {
    Entry entry{name, path, {}, true, {}};
    if (!ReadLinkTarget(path.c_str(), entry.linkTarget, &entry.scanned.modified))
        return Refuse(MessageId::InputStatFailed, path, PlatformErrno());
    entry.scanned.size = static_cast<int64_t>(entry.linkTarget.size());
    entry.scanned.mode = 0777;
    entries.push_back(std::move(entry));
    return Result::done;
}

Result FileList::ScanDirectory(const std::string& path, const std::string& name) {
    const std::string pattern = JoinPath(path, "*");
    if (!Fits(pattern)) return Result::failed;
    // Recorded before what lies below it, so that it comes first.
    const size_t recorded = directories.size();
    const size_t entriesBefore = entries.size();
    const bool records = recordDirectories && !name.empty();
    if (records) {
        ScannedFile scanned;
        if (ScanFile(path.c_str(), &scanned) != FileKind::directory)
            return Refuse(MessageId::InputStatFailed, path, PlatformErrno());
        directories.push_back({name, path, scanned.mode, scanned.modified, false});
    }
    WideText widePattern;
    WIN32_FIND_DATAW found;
    HANDLE find = ToWideText(pattern, widePattern) ? FindFirstFileW(widePattern.c_str(), &found)
                                                   : INVALID_HANDLE_VALUE;
    if (find == INVALID_HANDLE_VALUE) {
        // Nothing at all (a drive's root lists no "." either).
        if (GetLastError() == ERROR_FILE_NOT_FOUND) {
            if (records) directories[recorded].empty = true;
            return Result::done;
        }
        return Refuse(MessageId::DirectoryListFailed, path, PlatformErrno());
    }
    FileIdentity identity;
    const bool known = GetFileIdentity(path.c_str(), &identity);
    if (known) openDirectories.push_back(identity);

    Result result = Result::done;
    do {
        const WideText wideName(found.cFileName);
        if (IsSelfOrParent(wideName)) continue;
        std::string childName;
        if (!ToEntryName(wideName, childName)) {
            result = Refuse(MessageId::NameWithoutForm, JoinPath(path, ShownName(wideName)));
            break;
        }
        const std::string childPath = JoinPath(path, childName);
        if (!Fits(childPath)) {
            result = Result::failed;
            break;
        }
        // The listing marks a link, what is neither a file nor a directory,
        // and a directory; a link followed is what the call finds there.
        const DWORD attributes = found.dwFileAttributes;
        if (!followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            result = AddLink(childPath, JoinPath(name, childName));
            continue;
        }
        const FileKind kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::directory
                              : attributes & FILE_ATTRIBUTE_DEVICE  ? FileKind::other
                              : attributes & FILE_ATTRIBUTE_REPARSE_POINT
                                  ? GetFileKind(childPath.c_str())
                                  : FileKind::regular;
        if (kind == FileKind::directory) {
            FileIdentity inner;
            if (GetFileIdentity(childPath.c_str(), &inner) &&
                std::find(openDirectories.begin(), openDirectories.end(), inner) !=
                    openDirectories.end()) {
                continue;  // a link back up the path
            }
            result = ScanDirectory(childPath, JoinPath(name, childName));
        } else if (kind == FileKind::regular) {
            result = AddFile(childPath, JoinPath(name, childName));
        } else {
            const int error = PlatformErrno();
            result = kind == FileKind::other ? Refuse(MessageId::NotARegularFile, childPath)
                                             : Refuse(MessageId::InputStatFailed, childPath, error);
        }
    } while (result == Result::done && FindNextFileW(find, &found));
    FindClose(find);
    if (known) openDirectories.pop_back();
    // Nothing below it: no entry, and no directory recorded after it.
    if (records && directories.size() == recorded + 1 && entries.size() == entriesBefore)
        directories[recorded].empty = true;
    return result;
}

Result FileList::CheckNamesAreDistinct() {
    // Two inputs that meet in one directory: it is one directory of the
    // archive, empty when neither lists anything.
    std::unordered_map<std::string, size_t> seen;
    std::vector<Directory> distinct;
    for (Directory& directory : directories) {
        auto [at, added] = seen.emplace(directory.name, distinct.size());
        if (added) {
            distinct.push_back(std::move(directory));
        } else {
            distinct[at->second].empty = distinct[at->second].empty && directory.empty;
        }
    }
    directories = std::move(distinct);

    std::unordered_map<std::string, size_t> files;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto [at, added] = files.emplace(entries[i].name, i);
        if (!added) {
            const Entry& first = entries[at->second];
            interaction.ShowWarning({.id = MessageId::SameArchiveName,
                                     .paths = {first.path, entries[i].path, first.name}});
            return Result::failed;
        }
    }
    // A file's name as a directory of another entry.
    for (const Entry& entry : entries) {
        for (size_t end : NameSeparators(entry.name)) {
            auto file = files.find(entry.name.substr(0, end));
            if (file == files.end()) continue;
            // Both texts end in the same components below the directory.
            const size_t below = entry.name.size() - end;
            const std::string directory = entry.path.substr(0, entry.path.size() - below);
            interaction.ShowWarning(
                {.id = MessageId::SameArchiveName,
                 .paths = {entries[file->second].path, directory, file->first}});
            return Result::failed;
        }
    }
    // A file's name as a directory that has no entry below it.
    for (const Directory& directory : directories) {
        auto file = files.find(directory.name);
        if (file == files.end()) continue;
        interaction.ShowWarning(
            {.id = MessageId::SameArchiveName,
             .paths = {entries[file->second].path, directory.path, file->first}});
        return Result::failed;
    }
    return Result::done;
}

void FileList::SortAsOneTree() {
    std::vector<std::pair<std::vector<std::string>, Entry>> keyed;
    keyed.reserve(entries.size());
    for (Entry& entry : entries) keyed.emplace_back(Components(entry.name), std::move(entry));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(),
                                            b.first.end(), ListedBefore);
    });
    entries.clear();
    for (auto& item : keyed) entries.push_back(std::move(item.second));
}
