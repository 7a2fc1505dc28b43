// The files of one creation input, a file or a directory tree, as the names
// the archive's directory will hold: relative to the directory that contains
// the input, its own name first, "\" between components, depth first in the
// order the file system delivers the entries.
#pragma once

#include <string>
#include <vector>

#include "util/crt_files.h"

class Interaction;

class FileList {
  public:
    // baseDir ends with "\" or is empty.
    FileList(Interaction& interaction, const std::string& baseDir);

    // Every file below baseDir + input, or the input itself when it cannot
    // be listed. 0, or -1 after a warning about a name that does not fit.
    int Gather(const std::string& input);

    const std::string baseDir;
    std::vector<std::string> names;

  private:
    int ScanDirectory(const std::string& relative);
    bool Fits(const std::string& relative, size_t extra);

    Interaction& interaction;
    // The directories of the current path: one met again is a link back to
    // an ancestor and is not descended.
    std::vector<FileIdentity> openDirectories;
};
