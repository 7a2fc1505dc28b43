#include "archive/entry_comparer.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "archive/interaction.h"
#include "archive/message_parts.h"
#include "archive/messages.h"
#include "codec/owned_array.h"
#include "util/crt_files.h"
#include "util/number_format.h"

namespace {

// The time as ctime shows it (with its line break), or as its number of
// seconds where the runtime has no text for it (msvcrt: negative times).
std::string TimeText(int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    const char* text = static_cast<int64_t>(time) == seconds ? std::ctime(&time) : nullptr;
    if (text) return text;
    return FormatText("%lld\n", static_cast<long long>(seconds));
}

// One entry against the file on disk: the same, different (with the
// question whether to go on, which names the difference), or stopped by a
// failure already reported.
enum class Outcome { Same, Differs, Stopped };
struct Comparison {
    Outcome outcome;
    std::optional<MessageParts> question;
};

Comparison Differs(const MessageParts& question) {
    return {Outcome::Differs, question};
}

Comparison CompareFile(Interaction& interaction, const std::string& full,
                       const DecodedEntry& entry) {
    const char* path = full.c_str();
    const MessageField name = PathField(full);
    FileStatus disk;
    if (FileStat(path, &disk) != 0) {
        return Differs({kCompareMissing, {name}, 0, entry.index, entry.name});
    }
    if (disk.size != entry.size) {
        return Differs({kCompareSize,
                        {name, TextField(Thousands(disk.size)), TextField(Thousands(entry.size))},
                        0,
                        entry.index,
                        entry.name});
    }
    // Times that differ in the lowest bit only count as equal: some file
    // systems keep even seconds.
    if (((disk.modified ^ static_cast<int64_t>(entry.time)) & ~static_cast<int64_t>(1)) != 0) {
        return Differs({kCompareTime,
                        {name, TextField(TimeText(disk.modified)), TextField(TimeText(entry.time))},
                        0,
                        entry.index,
                        entry.name});
    }
    const int32_t size = entry.size;
    if (size == 0) return {Outcome::Same, {}};

    OwnedArray<uint8_t> contents;
    if (!contents.Allocate(static_cast<uint32_t>(size))) {
        Warn(interaction,
             {kCompareMemoryFailed, {TextField(Thousands(size))}, 0, entry.index, entry.name});
        return {Outcome::Stopped, {}};
    }
    FILE* file = FileOpen(path, "rb");
    if (!file) {
        Warn(interaction, {kInputOpenFailed, {name}, errno, entry.index, entry.name});
        return {Outcome::Stopped, {}};
    }
    size_t got = std::fread(contents.Data(), 1, static_cast<size_t>(size), file);
    const int readError = ReadErrno(file);
    std::fclose(file);
    if (got != static_cast<size_t>(size)) {
        Warn(interaction, {kInputReadFailed, {name}, readError, entry.index, entry.name});
        return {Outcome::Stopped, {}};
    }
    const uint8_t* data = entry.data;
    if (std::memcmp(contents.Data(), data, static_cast<size_t>(size)) == 0)
        return {Outcome::Same, {}};

    int32_t k = 0;
    while (contents[static_cast<uint32_t>(k)] == data[k]) ++k;
    std::string detail =
        FormatText(kCompareByteDetail, data[k], contents[static_cast<uint32_t>(k)]);
    return Differs({kCompareContent,
                    {name, TextField(Thousands(k)), TextField(detail)},
                    0,
                    entry.index,
                    entry.name});
}

}  // namespace

EntryComparer::EntryComparer(Interaction& interaction, const std::string& outputDir,
                             int32_t fileCount, int32_t dataSize)
    : DiskConsumer(interaction, outputDir, fileCount, dataSize, kCompDirStatus, kCompFileStatus) {}

EntryResult EntryComparer::Take(const DecodedEntry& entry) {
    ShowFileStatus(entry);
    const Comparison comparison = CompareFile(interaction, outputDir + entry.name, entry);
    switch (comparison.outcome) {
        case Outcome::Same:
            return EntryResult::Done;
        case Outcome::Differs:
            different = true;
            differing.push_back(entry.name);
            if (askOnDifference && Ask(interaction, *comparison.question) == Answer::No) {
                return EntryResult::Stopped;
            }
            return EntryResult::Done;
        case Outcome::Stopped:
            break;
    }
    return EntryResult::Stopped;
}
