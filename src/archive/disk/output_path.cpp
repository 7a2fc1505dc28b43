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

std::string LinkOnTheWay(const std::string& outputDir, const std::string& name) {
    for (size_t level = NextSeparator(name, 0); level != std::string::npos;
         level = NextSeparator(name, level + 1)) {
        // Without its trailing separator: the level itself, not where it leads.
        const std::string path = outputDir + name.substr(0, level);
        if (IsLink(path.c_str())) return path;
        FileStatus status;
        if (FileStat(path.c_str(), &status) != 0) break;
    }
    return "";
}
