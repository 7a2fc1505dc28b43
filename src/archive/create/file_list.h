// The files of a creation's inputs as the entries of the archive's
// directory: each with its name in the archive ("\" between components, the
// input's own name first) and the path it is read from, depth first in the
// order the file system delivers the entries. What cannot be archived
// whole is refused by the name the user sees, never skipped.
#pragma once

#include <cstdint>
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
        // A symbolic link kept as one (see followLinks): its target, which is
        // also the entry's bytes (scanned.size of them); never read from disk.
        bool isLink = false;
        std::string linkTarget;
    };
    // A directory of the tree, when recordDirectories asks for them.
    struct Directory {
        std::string name;  // in the archive
        std::string path;  // on disk
        uint16_t mode;
        int64_t modified;
        bool empty;  // neither a file, a link nor a directory is listed below it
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
    // the archive, or one's name would be a directory of another (a recorded
    // directory included). Directories recorded twice (two inputs that meet
    // in one) are kept once.
    Result CheckNamesAreDistinct();

    // Orders the entries as one listing of all inputs together would: depth
    // first, the entries of each directory in the platform's listing order.
    void SortAsOneTree();

    // False keeps every symbolic link met inside a tree as a link entry,
    // dangling ones included, and descends none; an input given itself is
    // followed either way. True follows each, and a link to nothing is
    // refused.
    bool followLinks = true;
    // Whether the scan records every directory it descends (an input
    // directory under its own name too) in directories.
    bool recordDirectories = false;

    std::vector<Entry> entries;
    std::vector<Directory> directories;

  private:
    Result ScanDirectory(const std::string& path, const std::string& name);
    Result AddFile(const std::string& path, const std::string& name);
    Result AddLink(const std::string& path, const std::string& name);
    bool Fits(const std::string& path);
    Result Refuse(MessageId id, const std::string& shownPath, int error = 0);

    Interaction& interaction;
    // The directories of the current path: one met again is a link back to
    // an ancestor and is not descended.
    std::vector<FileIdentity> openDirectories;
};
