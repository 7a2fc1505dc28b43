/*
 * Joins path parts into output and entry names as plain text, without checking whether a result
 * already exists.
 */
#include "archive/create/creation_names.h"

#include "util/path_toolkit.h"

std::string DefaultOutputName(const std::string& directory, const std::string& inputPath,
                              bool selfExtracting) {
    return directory + SplitPath(inputPath).baseName + (selfExtracting ? ".exe" : ".kq5");
}

std::string GroupOfArchive(const std::string& archivePath) {
    const PathParts parts = SplitPath(archivePath);
    return parts.directory + parts.baseName;
}

std::string NameBelowGroup(const std::string& groupName, const std::string& itemName) {
    // Appended as they are, these would leave a trailing "\" or a relative step in the name.
    if (itemName.empty() || itemName == "." || itemName == "..") return groupName;
    return groupName + "\\" + itemName;
}
