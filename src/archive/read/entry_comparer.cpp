#include "archive/read/entry_comparer.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "codec/owned_array.h"
#include "util/crt_files.h"

namespace {

// One entry against the file on disk: the same, different (with the
// question whether to go on, which names the difference), or stopped by a
// failure already reported.
enum class Outcome { Same, Differs, Stopped };
struct Comparison {
    Outcome outcome;
    std::optional<Message> question;
};

Comparison Differs(const Message& question) {
    return {Outcome::Differs, question};
}

Comparison CompareFile(Interaction& interaction, const std::string& full,
                       const DecodedEntry& entry) {
    const char* path = full.c_str();
    FileStatus disk;
    if (FileStat(path, &disk) != 0) {
        return Differs({.id = MessageId::CompareMissing,
                        .paths = {full},
                        .entry = entry.index,
                        .entryName = entry.name});
    }
    if (disk.size != entry.size) {
        return Differs({.id = MessageId::CompareSize,
                        .paths = {full},
                        .numbers = {disk.size, entry.size},
                        .entry = entry.index,
                        .entryName = entry.name});
    }
    // Times that differ in the lowest bit only count as equal: some file
    // systems keep even seconds.
    if (((disk.modified ^ static_cast<int64_t>(entry.time)) & ~static_cast<int64_t>(1)) != 0) {
        return Differs({.id = MessageId::CompareTime,
                        .paths = {full},
                        .numbers = {disk.modified, entry.time},
                        .entry = entry.index,
                        .entryName = entry.name});
    }
    const int32_t size = entry.size;
    if (size == 0) return {Outcome::Same, {}};

    OwnedArray<uint8_t> contents;
    if (!contents.Allocate(static_cast<uint32_t>(size))) {
        interaction.ShowWarning({.id = MessageId::CompareMemoryFailed,
                                 .numbers = {size},
                                 .entry = entry.index,
                                 .entryName = entry.name});
        return {Outcome::Stopped, {}};
    }
    FILE* file = FileOpen(path, "rb");
    if (!file) {
        interaction.ShowWarning({.id = MessageId::InputOpenFailed,
                                 .paths = {full},
                                 .error = errno,
                                 .entry = entry.index,
                                 .entryName = entry.name});
        return {Outcome::Stopped, {}};
    }
    size_t got = std::fread(contents.Data(), 1, static_cast<size_t>(size), file);
    const int readError = ReadErrno(file);
    std::fclose(file);
    if (got != static_cast<size_t>(size)) {
        interaction.ShowWarning({.id = MessageId::InputReadFailed,
                                 .paths = {full},
                                 .error = readError,
                                 .entry = entry.index,
                                 .entryName = entry.name});
        return {Outcome::Stopped, {}};
    }
    const uint8_t* data = entry.data;
    if (std::memcmp(contents.Data(), data, static_cast<size_t>(size)) == 0)
        return {Outcome::Same, {}};

    int32_t k = 0;
    while (contents[static_cast<uint32_t>(k)] == data[k]) ++k;
    return Differs({.id = MessageId::CompareContent,
                    .paths = {full},
                    .numbers = {k, data[k], contents[static_cast<uint32_t>(k)]},
                    .entry = entry.index,
                    .entryName = entry.name});
}

}  // namespace

EntryComparer::EntryComparer(Interaction& interaction, const std::string& outputDir,
                             int32_t fileCount, int32_t dataSize)
    : DiskConsumer(interaction, outputDir, fileCount, dataSize, MessageId::CompDirStatus,
                   MessageId::CompFileStatus) {}

Result EntryComparer::Take(const DecodedEntry& entry) {
    ShowFileStatus(entry);
    const Comparison comparison = CompareFile(interaction, outputDir + entry.name, entry);
    switch (comparison.outcome) {
        case Outcome::Same:
            return Result::done;
        case Outcome::Differs:
            different = true;
            differing.push_back(entry.name);
            if (askOnDifference && interaction.AskYesNo(*comparison.question) == Answer::No) {
                return Result::failed;
            }
            return Result::done;
        case Outcome::Stopped:
            break;
    }
    return Result::failed;
}
