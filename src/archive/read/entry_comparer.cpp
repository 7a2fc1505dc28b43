#include "archive/read/entry_comparer.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "archive/format/entry_extras.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "codec/owned_array.h"
#include "util/crt_files.h"

namespace {

// The disk file is read in pieces of at most this size, whatever the entry's.
constexpr int32_t kComparePiece = 1 << 20;

// What tells the file on disk from the entry before its content is read:
// none, or the question that names the difference.
std::optional<Message> DifferenceBeforeContent(const std::string& full, const FileStatus& disk,
                                               bool found, const DecodedEntry& entry) {
    if (!found) {
        return Message{.id = MessageId::CompareMissing,
                       .paths = {full},
                       .entry = entry.index,
                       .entryName = entry.name};
    }
    if (disk.size != entry.size) {
        return Message{.id = MessageId::CompareSize,
                       .paths = {full},
                       .numbers = {disk.size, entry.size},
                       .entry = entry.index,
                       .entryName = entry.name};
    }
    // Times that differ in the lowest bit only count as equal: some file
    // systems keep even seconds.
    // The record's whole time where it keeps one, as extraction sets it.
    const int64_t time =
        entry.extras && entry.extras->modified ? *entry.extras->modified : entry.time;
    if (((disk.modified ^ time) & ~static_cast<int64_t>(1)) != 0) {
        return Message{.id = MessageId::CompareTime,
                       .paths = {full},
                       .numbers = {disk.modified, time},
                       .entry = entry.index,
                       .entryName = entry.name};
    }
    return std::nullopt;
}

}  // namespace

EntryComparer::EntryComparer(Interaction& interaction, const std::string& outputDir,
                             int32_t fileCount, int32_t dataSize)
    : DiskConsumer(interaction, outputDir, fileCount, dataSize, MessageId::CompDirStatus,
                   MessageId::CompFileStatus) {}

Result EntryComparer::Start(const DecodedEntry& entry) {
    ShowFileStatus(entry);
    current = entry;
    full = outputDir + entry.name;
    compared = 0;
#ifndef _WIN32
    // In an archive that tells links from files, a link is compared by its
    // target, and only with a link; its bytes in the archive are that
    // target for readers that know no record. One that does not tell them
    // apart compares what a link on disk leads to, as it always did.
    if (entry.extras) {
        const std::optional<std::string>& target = entry.extras->linkTarget;
        const NameKind kind = GetNameKind(full.c_str());
        if (target || kind == NameKind::link) {
            std::string onDisk;
            question = std::nullopt;
            if (kind == NameKind::missing) {
                question = Message{.id = MessageId::CompareMissing,
                                   .paths = {full},
                                   .entry = entry.index,
                                   .entryName = entry.name};
            } else if (!target || !ReadLinkTarget(full.c_str(), onDisk) || onDisk != *target) {
                question = Message{.id = MessageId::CompareLink,
                                   .paths = {full},
                                   .entry = entry.index,
                                   .entryName = entry.name};
            }
            return Result::done;
        }
    }
#endif
    FileStatus disk;
    const bool found = FileStat(full.c_str(), &disk) == 0;
    question = DifferenceBeforeContent(full, disk, found, entry);
    if (question || entry.size == 0) return Result::done;

    const int32_t piece = entry.size < kComparePiece ? entry.size : kComparePiece;
    if (!contents.Allocate(static_cast<uint32_t>(piece))) {
        interaction.ShowWarning({.id = MessageId::CompareMemoryFailed,
                                 .numbers = {piece},
                                 .entry = entry.index,
                                 .entryName = entry.name});
        return Result::failed;
    }
    file = FileOpen(full.c_str(), "rb");
    if (!file) {
        interaction.ShowWarning({.id = MessageId::InputOpenFailed,
                                 .paths = {full},
                                 .error = errno,
                                 .entry = entry.index,
                                 .entryName = entry.name});
        return Result::failed;
    }
    return Result::done;
}

Result EntryComparer::Piece(const uint8_t* bytes, int32_t count) {
    // After the first difference the rest is not read.
    while (file && count > 0) {
        const int32_t piece = count < kComparePiece ? count : kComparePiece;
        const size_t got = std::fread(contents.Data(), 1, static_cast<size_t>(piece), file);
        if (got != static_cast<size_t>(piece)) {
            const int readError = ReadErrno(file);
            Abandon();
            interaction.ShowWarning({.id = MessageId::InputReadFailed,
                                     .paths = {full},
                                     .error = readError,
                                     .entry = current.index,
                                     .entryName = current.name});
            return Result::failed;
        }
        if (std::memcmp(contents.Data(), bytes, static_cast<size_t>(piece)) != 0) {
            int32_t k = 0;
            while (contents[static_cast<uint32_t>(k)] == bytes[k]) ++k;
            question =
                Message{.id = MessageId::CompareContent,
                        .paths = {full},
                        .numbers = {compared + k, bytes[k], contents[static_cast<uint32_t>(k)]},
                        .entry = current.index,
                        .entryName = current.name};
            Abandon();
            break;
        }
        compared += piece;
        bytes += piece;
        count -= piece;
    }
    return Result::done;
}

void EntryComparer::Abandon() {
    if (file) std::fclose(file);
    file = nullptr;
}

Result EntryComparer::Finish(const DecodedEntry& entry) {
    Abandon();
    contents.Release();
    if (!question) return Result::done;
    different = true;
    differing.push_back(entry.name);
    if (askOnDifference && interaction.AskYesNo(*question) == Answer::No) return Result::failed;
    return Result::done;
}
