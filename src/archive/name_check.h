// Names of an archive that extraction refuses before anything is written:
// they would reach outside the output directory, or a device, or (on Linux)
// a file of another name.
#pragma once

#include <string>

// A name (separators already "\") that begins with "\", holds ":", has a
// ".." component, names a Windows device in one of its components, or has no
// form on the host's file system.
bool IsRefusedName(const std::string& name);
