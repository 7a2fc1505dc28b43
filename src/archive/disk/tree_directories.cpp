/*
 * Restores the directories that an archive's record lists, and checks and reports what the record
 * adds to the plain entries. ChosenDirectories turns the record's paths into the entries' form and
 * picks those to restore; CheckExtrasPaths refuses paths that would pass through a link;
 * EntryWriter::FinishTree makes the chosen directories and then sets their modes and times.
 * RefuseDirectory and EnterRecorded serve FinishTree, which stops at the first directory it cannot
 * enter, while a failed mode or time only brings a notice.
 */
#include "archive/disk/tree_directories.h"

#include <algorithm>
#include <set>

#include "archive/disk/entry_writer.h"
#include "archive/disk/output_path.h"
#include "archive/format/archive_directory.h"
#include "archive/format/entry_extras.h"
#include "archive/read/name_check.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "util/crt_files.h"
#include "util/path_toolkit.h"

// The record pointers in the result point into extras.directories, so extras must outlive the
// result and keep its directories unchanged.
std::vector<ChosenDirectory> ChosenDirectories(const TreeExtras& extras,
                                               const ArchiveDirectory& entries,
                                               const std::vector<bool>* selected) {
    // The levels on the way to each entry chosen.
    std::set<std::string> onTheWay;
    for (int32_t i = 0; selected && i < entries.fileCount; ++i) {
        if (!(*selected)[static_cast<size_t>(i)]) continue;
        const std::string name = entries.names[i];
        for (size_t end = NextSeparator(name, 0); end != std::string::npos;
             end = NextSeparator(name, end + 1)) {
            // For a\b\c.txt this adds a and a\b, without the trailing separator, the form the
            // directory names have below.
            onTheWay.insert(name.substr(0, end));
        }
    }
    std::vector<ChosenDirectory> chosen;
    for (const TreeDirectory& directory : extras.directories) {
        std::string name;
        if (!PathFromUtf8(directory.path, name)) continue;
        if (!selected || onTheWay.count(name)) chosen.push_back({std::move(name), &directory});
    }
    return chosen;
}

Result CheckExtrasPaths(const ArchiveDirectory& entries, const TreeExtras& extras,
                        Interaction& interaction, const std::string& outputDir) {
    // extras.entries runs parallel to the archive's entries: index i is the same entry in both.
    std::set<std::string> links;
    for (size_t i = 0; i < extras.entries.size(); ++i) {
        if (extras.entries[i].linkTarget) links.insert(entries.names[static_cast<int32_t>(i)]);
    }
    std::vector<std::string> names;  // with the index of the entry each is, or -1
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < entries.fileCount; ++i) {
        names.push_back(entries.names[i]);
        indexes.push_back(i);
    }
    for (const TreeDirectory& directory : extras.directories) {
        std::string name;
        if (!PathFromUtf8(directory.path, name)) continue;
        names.push_back(name);
        indexes.push_back(-1);
    }
    LevelsOnTheWay levels(outputDir);
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        const int32_t entry = indexes[k];
        // names no longer grows here, so a pointer into one of its strings stays valid.
        const char* entryName = entry >= 0 ? entries.names[entry] : name.c_str();
        for (size_t end = NextSeparator(name, 0); !links.empty() && end != std::string::npos;
             end = NextSeparator(name, end + 1)) {
            // With a link entry a, the name a\b\c is stopped at its first level. A name equal to a
            // link passes here, since a link entry is in the set itself.
            const std::string above = name.substr(0, end);
            if (links.count(above)) {
                interaction.ShowWarning({.id = MessageId::LinkOnTheWay,
                                         .paths = {name, outputDir + above},
                                         .entry = entry,
                                         .entryName = entryName});
                return Result::failed;
            }
        }
        if (entry >= 0) continue;
        // A directory of the record where a link entry stands would be
        // entered through the link.
        if (links.count(name)) {
            interaction.ShowWarning({.id = MessageId::LinkOnTheWay,
                                     .paths = {name, outputDir + name},
                                     .entryName = entryName});
            return Result::failed;
        }
        // The entries' own names and ways are checked already.
        if (IsRefusedName(name.c_str()) ||
            !FitsHostPath(outputDir + name + "\\" + std::string(kTemporaryNameLength, 't'))) {
            // The length test adds a separator and a name of kTemporaryNameLength, so a path is
            // refused too when a temporary file inside the directory would not fit.
            interaction.ShowWarning(
                {.id = MessageId::RefusedName, .paths = {name}, .entryName = entryName});
            return Result::failed;
        }
        // The added separator makes the directory itself one of the levels looked at, not just
        // those above it. A missing level is no objection: FinishTree makes it.
        if (levels.Look(name + "\\") == LevelsOnTheWay::Found::link) {
            interaction.ShowWarning({.id = MessageId::LinkOnTheWay,
                                     .paths = {name, levels.Link()},
                                     .entryName = entryName});
            return Result::failed;
        }
    }
    return Result::done;
}

// Links are not made here: each link entry was written as a file that holds
// its target, as a reader that knows no record writes it.
void NoteLinksWrittenAsFiles(const TreeExtras& extras, const ArchiveDirectory& entries,
                             const std::vector<bool>* selected, Interaction& interaction,
                             const std::string& outputDir) {
    for (size_t i = 0; i < extras.entries.size(); ++i) {
        if (!extras.entries[i].linkTarget || (selected && !(*selected)[i])) continue;
        const char* name = entries.names[static_cast<int32_t>(i)];
        interaction.ShowInfo({.id = MessageId::LinkWrittenAsFile,
                              .paths = {outputDir + name},
                              .entry = static_cast<int32_t>(i),
                              .entryName = name});
    }
}

Result EntryWriter::RefuseDirectory(const OutputTree::Entered& entered, const std::string& name) {
    // Read first, before building the message can change it.
    const int error = PlatformErrno();
    if (entered.step == OutputTree::Step::link) {
        return Refuse({.id = MessageId::LinkAtWrite, .paths = {outputDir + name, entered.path}});
    }
    return Refuse({.id = entered.step == OutputTree::Step::mkdirFailed
                             ? MessageId::MkdirFailed
                             : MessageId::OutputOpenFailed,
                   .paths = {entered.path},
                   .error = error});
}

// Enters the directory of the record, its levels made where missing, and
// checks that every level held is still where it was opened: one moved away
// meanwhile (the held chain may date from the last entry) would take what is
// made or set in it outside the output directory.
Result EntryWriter::EnterRecorded(const std::string& name) {
    // Enter takes a directory part with its last separator, which the recorded name lacks.
    const OutputTree::Entered entered = tree.Enter(name + "\\");
    if (entered.step != OutputTree::Step::entered) return RefuseDirectory(entered, name);
    const std::string moved = tree.MovedLevel();
    if (!moved.empty()) {
        tree.Abandon();
        return Refuse({.id = MessageId::LevelMoved, .paths = {name, moved}});
    }
    return Result::done;
}

// Works in two passes: the first makes every chosen directory, the second sets modes and times. A
// time set in the first pass would be lost when a child directory is made in it later.
Result EntryWriter::FinishTree(const std::vector<ChosenDirectory>& directories) {
    for (const ChosenDirectory& directory : directories) {
        if (Result entered = EnterRecorded(directory.name); entered != Result::done) {
            return entered;
        }
        tree.Keep();
    }
    // Deepest first: a level's mode may forbid what its children still
    // need, and dating a child changes nothing of its parent.
    std::vector<const ChosenDirectory*> order;
    for (const ChosenDirectory& directory : directories) order.push_back(&directory);
    const auto depth = [](const ChosenDirectory* d) {
        return std::count(d->name.begin(), d->name.end(), '\\');
    };
    // a\b\c has depth 2, a\b 1 and a 0, so they are handled in that order; equal depths keep the
    // record's order.
    std::stable_sort(
        order.begin(), order.end(),
        [&](const ChosenDirectory* a, const ChosenDirectory* b) { return depth(a) > depth(b); });
    for (const ChosenDirectory* directory : order) {
        const TreeDirectory& record = *directory->record;
        // With neither value recorded there is nothing to set, so the directory is not entered
        // again.
        if (!record.mode && !record.modified) continue;
        if (Result entered = EnterRecorded(directory->name); entered != Result::done) {
            return entered;
        }
        // A missing mode is passed as kKeepMode. The flag, not the 0 from value_or, says whether a
        // time was recorded, so a recorded time of 0 still counts.
        const int error = tree.SetLevelAttributes(
            record.mode ? modes.Applied(*record.mode) : OutputTree::kKeepMode,
            record.modified.has_value(), record.modified.value_or(0));
        // The directory exists by now, so a failure here is only noted and the loop goes on to the
        // rest.
        if (error != 0) {
            interaction.ShowInfo({.id = MessageId::UtimeFailed,
                                  .paths = {outputDir + directory->name},
                                  .error = error});
        }
    }
    return Result::done;
}
