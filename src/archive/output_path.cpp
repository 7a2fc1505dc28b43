#include "archive/output_path.h"

#include <windows.h>

#include "util/crt_files.h"

std::vector<size_t> DirectoryLevels(const std::string& name) {
    std::vector<size_t> levels;
    const char* start = name.c_str();
    for (const char* at = start; *at != '\0'; at = CharNextA(at)) {
        if (*at == '\\' || *at == '/') levels.push_back(static_cast<size_t>(at - start));
    }
    return levels;
}

std::string LinkOnTheWay(const std::string& outputDir, const std::string& name) {
    for (size_t level : DirectoryLevels(name)) {
        // Without its trailing separator: the level itself, not where it leads.
        const std::string path = outputDir + name.substr(0, level);
        if (IsLink(path.c_str())) return path;
        FileStatus status;
        if (FileStat(path.c_str(), &status) != 0) break;
    }
    return "";
}
