// The files of a creation's inputs as the entries of the archive's
// directory: each with its name in the archive ("\" between components, the
// input's own name first) and the path it is read from, depth first in the
// order the file system delivers the entries. What cannot be archived
// whole is refused by the name the user sees, never skipped.
#pragma once

#include <string>
#include <vector>

#include "archive/report/messages.h"
#include "archive/report/result.h"
#include "util/crt_files.h"
#include "util/input_file.h"

class Interaction;

class FileList {
  public:
    struct Entry {
        std::string name;  // in the archive
        std::string path;  // on disk
        // The file the scan met there: only that file is read for the entry.
        ScannedFile scanned;
    };

    explicit FileList(Interaction& interaction);

    // Adds one input under its archive name: the input itself when it is a
    // file, every file below it when it is a directory (an empty name puts
    // them at the top). Failed after a warning naming what cannot be
    // archived: a name without a faithful form, a name that does not fit,
    // what is not a file (a FIFO, a socket, a device), a link to nothing, a
    // directory that cannot be listed.
    Result Gather(const std::string& path, const std::string& name);

    // Failed after a warning when two entries would have the same name in
    // the archive, or one's name would be a directory of another.
    Result CheckNamesAreDistinct();

    // Orders the entries as one listing of all inputs together would: depth
    // first, the entries of each directory in the platform's listing order.
    void SortAsOneTree();

    std::vector<Entry> entries;

  private:
    Result ScanDirectory(const std::string& path, const std::string& name);
    Result AddFile(const std::string& path, const std::string& name);
    bool Fits(const std::string& path);
    Result Refuse(MessageId id, const std::string& shownPath, int error = 0);

    Interaction& interaction;
    // The directories of the current path: one met again is a link back to
    // an ancestor and is not descended.
    std::vector<FileIdentity> openDirectories;
};
