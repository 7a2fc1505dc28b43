#include "archive/read/extraction.h"

#include <utility>
#include <vector>

#include "archive/disk/entry_writer.h"
#include "archive/disk/output_path.h"
#include "archive/disk/tree_directories.h"
#include "archive/format/entry_extras.h"
#include "archive/read/archive_reader.h"
#include "archive/read/entry_comparer.h"
#include "archive/read/name_check.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "util/crt_files.h"
#include "util/number_format.h"
#include "util/output_tree.h"
#include "util/path_toolkit.h"

namespace {

// Whether something of that name is there: a file, a directory, or a link,
// even one that leads nowhere.
bool IsThere(const std::string& path) {
    return GetNameKind(path.c_str()) != NameKind::missing;
}

// Decodes the whole archive into the consumer, then takes the step after
// it; the finishing notice, chosen once the consumer is through, says how
// long it took.
template <typename Notice, typename After>
Result Run(ArchiveReader& reader, Interaction& interaction, const char* archivePath,
           EntryConsumer& consumer, Notice finished, After after) {
    const ClockReading start = ReadClock();
    if (Result decoded = reader.DecodeEntries(archivePath, consumer); decoded != Result::done) {
        return decoded;
    }
    if (Result done = after(); done != Result::done) return done;
    interaction.ShowInfo({.id = finished(), .numbers = {ElapsedMilliseconds(start, ReadClock())}});
    return Result::done;
}

}  // namespace

Result CheckEntryPaths(const ArchiveDirectory& entries, Interaction& interaction,
                       const std::string& outputDir) {
    const int32_t fileCount = entries.fileCount;
    for (int32_t i = 0; i < fileCount; ++i) {
        if (IsRefusedName(entries.names[i])) {
            interaction.ShowWarning({.id = MessageId::RefusedName,
                                     .paths = {entries.names[i]},
                                     .entry = i,
                                     .entryName = entries.names[i]});
            return Result::failed;
        }
    }
    std::string checked;  // the directory part of the entry before
    LevelsOnTheWay levels(outputDir);
    for (int32_t i = 0; i < fileCount; ++i) {
        const std::string name = entries.names[i];
        std::string part = name.substr(0, DirectoryLength(name));
        // A path the system cannot take would stop the run after the files
        // before it were written; the temporary name lies beside it.
        const std::string full = outputDir + name;
        const bool fits = FitsHostPath(full) &&
                          ((i > 0 && part == checked) ||
                           FitsHostPath(outputDir + part + std::string(kTemporaryNameLength, 't')));
        if (!fits) {
            interaction.ShowWarning({.id = MessageId::NameTooLong,
                                     .paths = {full},
                                     .entry = i,
                                     .entryName = entries.names[i]});
            return Result::failed;
        }
        // Entries come directory by directory: each is looked at once.
        if (i > 0 && part == checked) continue;
        checked = std::move(part);
        if (levels.Look(name) == LevelsOnTheWay::Found::link) {
            interaction.ShowWarning({.id = MessageId::LinkOnTheWay,
                                     .paths = {name, levels.Link()},
                                     .entry = i,
                                     .entryName = entries.names[i]});
            return Result::failed;
        }
    }
    return Result::done;
}

Result ExtractArchive(ArchiveReader& reader, Interaction& interaction, const std::string& outputDir,
                      const char* archivePath, bool& compared, const ModeRules& modes) {
    const ArchiveDirectory& entries = *reader.Directory();
    const int32_t fileCount = entries.fileCount;

    // Every name is checked before anything is written or compared, and so
    // is the way to it.
    const TreeExtras* extras = reader.Extras();
    if (CheckEntryPaths(entries, interaction, outputDir) != Result::done ||
        (extras && CheckExtrasPaths(entries, *extras, interaction, outputDir) != Result::done)) {
        return Result::failed;
    }

    int32_t existing = 0;
    LevelsOnTheWay levels(outputDir);
    for (int32_t i = 0; i < fileCount; ++i) {
        if (reader.Selected() && !(*reader.Selected())[static_cast<size_t>(i)]) continue;
        // Below a missing level nothing is there to look for.
        if (levels.Look(entries.names[i]) != LevelsOnTheWay::Found::missingLevel &&
            IsThere(outputDir + entries.names[i])) {
            ++existing;
        }
    }
    compared = false;
    if (existing > 0 &&
        interaction.AskYesNo({.id = MessageId::FilesExist, .numbers = {existing}}) == Answer::No) {
        if (interaction.AskYesNo({.id = MessageId::AskCompare}) == Answer::No) {
            interaction.ShowInfo({.id = MessageId::EndWithoutOutput});
            return Result::failed;
        }
        compared = true;
        EntryComparer comparer(interaction, outputDir, fileCount, reader.DataSize());
        return Run(
            reader, interaction, archivePath, comparer,
            [&comparer] {
                return comparer.different ? MessageId::CompareFinishedDifferent
                                          : MessageId::CompareFinishedEqual;
            },
            [] { return Result::done; });
    }
    EntryWriter writer(interaction, outputDir, fileCount, reader.DataSize(), modes);
    // The directories of the record once every entry is in them.
    return Run(
        reader, interaction, archivePath, writer, [] { return MessageId::ExtractionFinished; },
        [&] {
            if (!extras) return Result::done;
#ifdef _WIN32
            NoteLinksWrittenAsFiles(*extras, entries, reader.Selected(), interaction, outputDir);
#endif
            return writer.FinishTree(ChosenDirectories(*extras, entries, reader.Selected()));
        });
}

Result OpenAndExtract(ArchiveReader& reader, const char* archivePath, const char* outputDir,
                      bool* compared) {
    if (reader.Open(archivePath) != Result::done) return Result::failed;
    const std::string dir = outputDir ? outputDir : SplitPath(archivePath).directory;
    bool comparedHere = false;
    const Result result = ExtractArchive(reader, reader.User(), dir, archivePath, comparedHere);
    if (compared) *compared = comparedHere;
    return result;
}
