// The names a create gives: the output's when none is asked for, and those
// of several inputs archived below one group.
#pragma once

#include <string>
#include <vector>

#include "archive/create/creation.h"

// The directory ("\"-terminated), the input's name without its extension,
// and ".exe" for a self-extracting file or ".kq5".
std::string DefaultOutputName(const std::string& directory, const std::string& inputPath,
                              bool selfExtracting);

// Where several inputs are gathered as if in a directory: the archive's path
// without its extension.
std::string GroupOfArchive(const std::string& archivePath);

// An input's name below the group's name: "group\item", or the group's
// name alone for an empty item, "." or "..", whose contents go right below
// it.
std::string NameBelowGroup(const std::string& groupName, const std::string& itemName);
