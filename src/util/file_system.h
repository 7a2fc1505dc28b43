// File-system helpers of the library start-up and unload.
#pragma once

#include "util/path_string.h"

// Both treat "X:" and "X:\" as an existing directory without asking the system.
int PathExists(const char* path);
int IsDirectory(const char* path);

// Creates every missing directory of the path and gives it a trailing "\".
// A file in the way of a component is dodged by turning the component's last
// character into a digit "0" to "9"; the path then names what was used.
bool CreateDirectoryChain(PathString& path);

// Deletes a directory tree, read-only files and names that begin with "."
// included. Refuses an empty path
// and any root (IsRootPath), so a missing name can never reach beyond the
// caller's tree.
void DeleteTree(const PathString& directory);

// The empty path, "\", "/" and drive roots such as "C:" or "C:\".
bool IsRootPath(const char* path);
