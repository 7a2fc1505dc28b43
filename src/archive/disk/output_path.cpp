#include "archive/disk/output_path.h"

#include "util/crt_files.h"
#include "util/path_toolkit.h"

size_t DirectoryLength(const std::string& name) {
    size_t length = 0;
    for (size_t level = NextSeparator(name, 0); level != std::string::npos;
         level = NextSeparator(name, level + 1)) {
        length = level + 1;
    }
    return length;
}

LevelsOnTheWay::Found LevelsOnTheWay::Look(const std::string& name) {
    const std::string directory = name.substr(0, DirectoryLength(name));
    // The levels this directory shares with the one before were looked at.
    size_t shared = 0;
    for (size_t level = NextSeparator(directory, 0); level != std::string::npos;
         level = NextSeparator(directory, level + 1)) {
        if (level >= looked.size() || directory.compare(0, level + 1, looked, 0, level + 1) != 0)
            break;
        shared = level + 1;
    }
    looked = directory;
    // A search that ended on a shared level ends there again.
    if (stop != std::string::npos && stop <= shared) return found;
    stop = std::string::npos;
    found = Found::allThere;
    for (size_t level = NextSeparator(directory, shared); level != std::string::npos;
         level = NextSeparator(directory, level + 1)) {
        // Without its trailing separator: the level itself, not where it leads.
        const std::string path = outputDir + directory.substr(0, level);
        const NameKind kind = GetNameKind(path.c_str());
        if (kind == NameKind::other) continue;
        stop = level + 1;
        found = kind == NameKind::link ? Found::link : Found::missingLevel;
        if (found == Found::link) link = path;
        break;
    }
    return found;
}
