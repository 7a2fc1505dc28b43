#include "archive/output_path.h"

#include <windows.h>

#include "util/crt_files.h"

size_t NextLevel(const std::string& name, size_t from) {
    const char* start = name.c_str();
    for (const char* at = start + from; *at != '\0'; at = CharNextA(at)) {
        if (*at == '\\' || *at == '/') return static_cast<size_t>(at - start);
    }
    return std::string::npos;
}

size_t DirectoryLength(const std::string& name) {
    size_t length = 0;
    for (size_t level = NextLevel(name, 0); level != std::string::npos;
         level = NextLevel(name, level + 1)) {
        length = level + 1;
    }
    return length;
}

std::string LinkOnTheWay(const std::string& outputDir, const std::string& name) {
    for (size_t level = NextLevel(name, 0); level != std::string::npos;
         level = NextLevel(name, level + 1)) {
        // Without its trailing separator: the level itself, not where it leads.
        const std::string path = outputDir + name.substr(0, level);
        if (IsLink(path.c_str())) return path;
        FileStatus status;
        if (FileStat(path.c_str(), &status) != 0) break;
    }
    return "";
}
