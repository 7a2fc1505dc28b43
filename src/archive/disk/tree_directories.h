// The directories the record keeps for the tree, empty ones included, in
// the form of the entries' names, for extraction to make and date once
// every entry is written.
#pragma once

#include <string>
#include <vector>

#include "archive/report/result.h"

class ArchiveDirectory;
class Interaction;
struct TreeDirectory;
struct TreeExtras;

struct ChosenDirectory {
    std::string name;  // as an entry's directory part, without the last "\"
    const TreeDirectory* record;
};

// The record's directories to restore: all of them, or with a selection
// (by entry index) those on the way to an entry chosen. A directory whose
// path has no form in the entries' names is passed over.
std::vector<ChosenDirectory> ChosenDirectories(const TreeExtras& extras,
                                               const ArchiveDirectory& entries,
                                               const std::vector<bool>* selected);

// What the record's extras add to the check of the entries' paths
// (CheckEntryPaths): no entry or directory below a link entry, which would
// lead through the link once it is made, and each directory of the tree as
// safe as an entry's directory. Failed after a warning naming the first.
Result CheckExtrasPaths(const ArchiveDirectory& entries, const TreeExtras& extras,
                        Interaction& interaction, const std::string& outputDir);

// Where links are not made (Windows), each link entry chosen was written as
// a file that holds its target: a notice for each, once they are written.
void NoteLinksWrittenAsFiles(const TreeExtras& extras, const ArchiveDirectory& entries,
                             const std::vector<bool>* selected, Interaction& interaction,
                             const std::string& outputDir);

// EntryWriter::FinishTree, which restores the chosen directories, is defined
// beside these.
