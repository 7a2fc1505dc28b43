#include "archive/read/archive_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "archive/format/archive_format.h"
#include "archive/format/segment_walk.h"
#include "archive/read/spilled_history.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "util/crt_files.h"
#include "util/path_toolkit.h"

namespace {

constexpr int64_t kDirectoryStep = 65536;

// Every entry takes at least its size, its time and the NUL of its name.
constexpr int64_t kSmallestEntry = 9;

// The header fields no archive can have: refused before anything is
// allocated for them. The count is bounded by the block, so that nothing is
// ever allocated for entries that cannot be there.
bool IsPlausibleHeader(const ArchiveHeader& header) {
    return header.totalSize >= 0 && header.directorySize >= 0 && header.fileCount >= 0 &&
           header.directorySize <= header.totalSize &&
           kSmallestEntry * header.fileCount <= header.directorySize;
}

// entry: the first entry of the segment being decoded, -1 in the directory.
void WarnDamaged(Interaction& interaction, DecodeStatus status, bool compareMode,
                 const char* archivePath, int32_t entry, const char* entryName = "") {
    const MessageId id =
        status == DecodeStatus::AreaExceeded
            ? (compareMode ? MessageId::AreaExceededCompare : MessageId::AreaExceededExtract)
            : (compareMode ? MessageId::MissingDataCompare : MessageId::MissingDataExtract);
    interaction.ShowWarning(
        {.id = id, .archive = archivePath, .entry = entry, .entryName = entryName});
}

// Each data segment decoded into the buffer, then its entries handed over;
// one larger than the buffer decoded through it as a window, its entries
// handed over piece by piece as the window fills.
class Decoding : public UsualDecoding {
  public:
    // check: the CRCs each entry must match before it is finished, or null.
    Decoding(Interaction& interaction, const char* archivePath, StreamDecoder& decoder,
             const ArchiveDirectory& entries, int64_t totalSize, EntryConsumer& consumer,
             uint8_t* buffer, uint32_t bufferSize, const CheckRecord* check,
             const std::vector<bool>* selected, const TreeExtras* extras)
        : interaction(interaction),
          archivePath(archivePath),
          decoder(&decoder),
          entries(entries),
          totalSize(totalSize),
          consumer(consumer),
          buffer(buffer),
          bufferSize(bufferSize),
          history(interaction),
          check(check),
          selected(selected),
          entryExtras(extras && !extras->entries.empty() ? extras->entries.data() : nullptr) {}

    Result BeginSegment(int32_t first, int32_t end, int64_t length) override {
        segmentFirst = first;
        segmentEnd = end;
        windowed = length > static_cast<int64_t>(bufferSize);
        if (!windowed) {
            decoder->Reset(buffer, static_cast<int32_t>(length));
            return Result::done;
        }
        history.Restart();
        segmentLength = static_cast<uint32_t>(length);
        decoder->ResetWindowed(buffer, bufferSize, static_cast<int32_t>(length), history);
        current = first;
        damaged = -1;
        entryStart = 0;
        delivered = 0;
        started = false;
        return Result::done;
    }
    Progress ShowProgress(int percent) override { return interaction.SetLowerProgress(percent); }
    Result Step(int32_t pos) override {
        DecodeStatus status;
        while ((status = decoder->DecodeUntil(pos)) == DecodeStatus::WindowFull) {
            if (Result slid = Slide(); slid != Result::done) return slid;
        }
        if (status == DecodeStatus::Ok) return Result::done;
        Stop();
        // The history said why it could not read back.
        if (status != DecodeStatus::HistoryLost) {
            WarnDamaged(interaction, status, consumer.Compares(), archivePath, segmentFirst,
                        entries.names[segmentFirst]);
        }
        return Result::failed;
    }
    Result EndSegment(int32_t first, int32_t end, int64_t done) override {
        if (windowed) {
            const Result fed = Feed(static_cast<uint32_t>(decoder->Produced()));
            before = done;
            return damaged >= 0 ? Damaged(damaged) : fed;
        }
        return HandOver(first, end, done, buffer, nullptr);
    }

    void DecodeWith(StreamDecoder& placed) override { decoder = &placed; }
    Interaction& User() override { return interaction; }
    bool TakesBytes() const override { return consumer.TakesBytes(); }
    Result HandOver(int32_t first, int32_t end, int64_t done, const uint8_t* data,
                    const uint32_t* crcs) override {
        before = done;
        int64_t offset = 0;  // of entry i in data
        for (int32_t i = first; i < end; offset += entries.sizes[i++]) {
            if (selected && !(*selected)[static_cast<size_t>(i)]) continue;
            const uint8_t* bytes = data ? data + offset : nullptr;
            if (check) {
                const uint32_t crc =
                    crcs ? crcs[i - first] : Crc32(bytes, static_cast<size_t>(entries.sizes[i]));
                if (crc != check->fileCrcs[static_cast<size_t>(i)]) return Damaged(i);
            }
            const DecodedEntry entry = Entry(i, done);
            if (interaction.entryTaken) interaction.entryTaken(entry.name);
            if (Result taken = consumer.Start(entry); taken != Result::done) return taken;
            if (Result taken = consumer.Piece(bytes, entry.size); taken != Result::done) {
                return taken;
            }
            if (Result taken = consumer.Finish(entry); taken != Result::done) return taken;
        }
        return Result::done;
    }
    void ReportDamage(DecodeStatus status, int32_t first) override {
        WarnDamaged(interaction, status, consumer.Compares(), archivePath, first,
                    entries.names[first]);
    }
    // The walk stopped: the entry begun goes again.
    void Stop() {
        history.Drop();
        if (started) consumer.Abandon();
        started = false;
    }

  private:
    DecodedEntry Entry(int32_t i, int64_t done) const {
        DecodedEntry entry{i, entries.names[i], entries.times[i], entries.sizes[i],
                           ProgressPercent(done, totalSize)};
#ifndef KQ5_READER_WITHOUT_EXTRAS
        if (entryExtras) entry.extras = entryExtras + i;
#endif
        return entry;
    }
    Result Damaged(int32_t i) {
        interaction.ShowWarning({.id = MessageId::EntryDamaged,
                                 .paths = {entries.names[i]},
                                 .archive = archivePath,
                                 .entry = i,
                                 .entryName = entries.names[i]});
        return Result::failed;
    }

    // The window is full: what it holds goes to the entries, its older half
    // to the history, and the newer half stays for the copies to come.
    Result Slide() {
        const uint32_t produced = static_cast<uint32_t>(decoder->Produced());
        if (Result fed = Feed(produced); fed != Result::done) return fed;
        const uint32_t keep = bufferSize - bufferSize / 2;
        const uint32_t leaving = produced - decoder->WindowStart() - keep;
        if (!history.Append(buffer, leaving)) {
            Stop();
            return Result::failed;
        }
        decoder->Slide(keep);
        return Result::done;
    }

    // Hands the bytes of the window up to the segment's position upTo to the
    // entries they belong to; an entry is finished once its last byte is
    // there and its CRC matched.
    Result Feed(uint32_t upTo) {
        const uint32_t base = decoder->WindowStart();
        for (; current < segmentEnd && damaged < 0; ++current) {
            const size_t i = static_cast<size_t>(current);
            const bool chosen = !selected || (*selected)[i];
            const uint32_t entryEnd = entryStart + static_cast<uint32_t>(entries.sizes[current]);
            if (!started) {
                if (delivered < entryEnd && delivered >= upTo) return Result::done;
                started = true;
                crc = crc32(0L, Z_NULL, 0);
                if (chosen) {
                    if (interaction.entryTaken) interaction.entryTaken(entries.names[current]);
                    const Result begun = consumer.Start(Entry(current, 0));
                    if (begun != Result::done) return Refused(begun);
                    // Its bytes are written anyway: no second copy of them.
                    if (consumer.ReadsBack()) history.Hold(consumer, entryStart);
                }
            }
            if (delivered < entryEnd) {
                const uint32_t count = std::min(entryEnd, upTo) - delivered;
                if (count == 0) return Result::done;
                const uint8_t* bytes = buffer + (delivered - base);
                if (chosen) {
                    if (check) crc = crc32(crc, bytes, count);
                    const Result taken = consumer.Piece(bytes, static_cast<int32_t>(count));
                    if (taken != Result::done) return Refused(taken);
                }
                delivered += count;
                if (delivered < entryEnd) return Result::done;
            }
            started = false;
            entryStart = entryEnd;
            if (!chosen) continue;
            // What the consumer held is kept elsewhere before it lets go of
            // the entry, unless nothing is decoded after it.
            if (!history.Release(entryEnd < segmentLength)) {
                consumer.Abandon();
                return Result::failed;
            }
            // Said once the segment is through, as when it is decoded
            // whole: damage the decoder meets later in it comes first.
            if (check && static_cast<uint32_t>(crc) != check->fileCrcs[i]) {
                consumer.Abandon();
                damaged = current;
                return Result::done;
            }
            const Result finished = consumer.Finish(Entry(current, before + entryEnd));
            if (finished != Result::done) {
                ++current;
                return finished;
            }
        }
        return Result::done;
    }
    // The consumer stopped at its entry and has cleared it away.
    Result Refused(Result result) {
        history.Drop();
        started = false;
        return result;
    }

    Interaction& interaction;
    const char* archivePath;
    int32_t segmentFirst = 0;
    int32_t segmentEnd = 0;
    uint32_t segmentLength = 0;  // of a segment larger than the buffer
    StreamDecoder* decoder;      // the reader's, or one placed at a segment by DecodeWith
    const ArchiveDirectory& entries;
    int64_t totalSize;
    EntryConsumer& consumer;
    uint8_t* buffer;
    uint32_t bufferSize;
    // The bytes of all segments before this one.
    int64_t before = 0;
    // A segment larger than the buffer: what left the window, the entry
    // whose bytes come next (from the segment's entryStart on, begun or
    // not), the bytes handed on so far, and the CRC of the entry so far.
    bool windowed = false;
    SpilledHistory history;
    int32_t current = 0;
    int32_t damaged = -1;  // the first entry whose CRC failed, nothing handed on since
    uint32_t entryStart = 0;
    uint32_t delivered = 0;
    bool started = false;
    uLong crc = 0;
    const CheckRecord* check;
    const std::vector<bool>* selected;
    const EntryExtras* entryExtras;  // one per entry, or null
};

}  // namespace

// Finds the 20 header bytes at the start of the file or where the trailer
// points, and leaves the file at the first byte of the stream.
Result ArchiveReader::LocateHeader(const char* archivePath, uint8_t header[]) {
    FILE* file = source->File();
    if (std::fread(header, 1, kHeaderSize, file) != kHeaderSize) {
        interaction.ShowWarning(
            {.id = MessageId::ArchiveReadFailed, .archive = archivePath, .error = ReadErrno(file)});
        return Result::failed;
    }
    streamStart = static_cast<int64_t>(kHeaderSize);
    trailerAt = -1;
    if (HasSignature(header)) return Result::done;

    // A self-extracting file: stub, header, stream, then the stream's length
    // from the header on in the last 4 bytes.
    uint8_t trailer[kTrailerSize];
    bool found = std::fseek(file, -static_cast<long>(kTrailerSize), SEEK_END) == 0 &&
                 std::fread(trailer, 1, kTrailerSize, file) == kTrailerSize;
    if (found) {
        long end = std::ftell(file);
        int64_t start = static_cast<int64_t>(end) - static_cast<int64_t>(kTrailerSize) -
                        static_cast<int32_t>(ReadBigEndian32(trailer));
        found = end >= 0 && start >= 0 && start + static_cast<int64_t>(kHeaderSize) <= end &&
                std::fseek(file, static_cast<long>(start), SEEK_SET) == 0 &&
                std::fread(header, 1, kHeaderSize, file) == kHeaderSize && HasSignature(header);
        // The stream ends where the trailer begins.
        const int64_t trailer = static_cast<int64_t>(end) - static_cast<int64_t>(kTrailerSize);
        if (found) {
            source->LimitTo(trailer - start - static_cast<int64_t>(kHeaderSize));
            streamStart = start + static_cast<int64_t>(kHeaderSize);
            trailerAt = trailer;
        }
    }
    if (!found) {
        interaction.ShowWarning({.id = MessageId::NotAnArchive, .archive = archivePath});
        return Result::failed;
    }
    return Result::done;
}

Result ArchiveReader::Open(const char* archivePath) {
    // Everything of an earlier call goes first: a fresh source, a fresh key.
    directory.reset();
    decoder.reset();
    directoryBuffer.Release();
    checking = false;
    check = CheckRecord();
#ifndef KQ5_READER_WITHOUT_EXTRAS
    extras.reset();
#endif
    source.reset(new (std::nothrow) FileByteSource(archivePath));
    if (!source || !source->File()) {
        interaction.ShowWarning({.id = MessageId::ArchiveOpenFailed,
                                 .archive = archivePath,
                                 .error = source ? source->openError : ENOMEM});
        return Result::failed;
    }
    uint8_t bytes[kHeaderSize];
    if (LocateHeader(archivePath, bytes) != Result::done) return Result::failed;

    ArchiveHeader header = DecodeHeader(bytes);
    totalSize = header.totalSize;
    directorySize = header.directorySize;
    fileCount = header.fileCount;
    dataSize = static_cast<int32_t>(static_cast<int64_t>(totalSize) - directorySize);
    largeMode = (header.flags & kFlagLargeMode) != 0;
    fullUpdate = (header.flags & kFlagFullUpdate) != 0;
    hasPassword = (header.flags & kFlagPassword) != 0;
    announcesCheckRecord = (header.flags & kFlagCheckRecord) != 0;
    announcesExtension = (header.flags & kFlagCheckExtension) != 0;
    if (!IsPlausibleHeader(header)) {
        interaction.ShowWarning({.id = MessageId::MissingDataExtract, .archive = archivePath});
        return Result::failed;
    }

    if (header.flags & kFlagPassword) {
        const char* password = interaction.AskPassword({.id = MessageId::PasswordPrompt});
        if (password[0] == '\0') {
            interaction.ShowInfo({.id = MessageId::PasswordNotEntered, .archive = archivePath});
            return Result::failed;
        }
        PasswordKey key = DeriveKey(password, std::strlen(password));
        std::memcpy(source->key, key.key, sizeof key.key);
        if (key.checkByte != header.checkByte) {
            interaction.ShowInfo({.id = MessageId::PasswordMismatch, .archive = archivePath});
            return Result::failed;
        }
    }
    // The record is read before the directory: nothing of a damaged archive
    // is trusted, not even its names. It is looked for also when the header
    // does not announce it: a record standing there means the flag was lost,
    // and with it every check, so the archive is as damaged as without it.
    if (verifyCheckRecord) {
        int64_t recordStart = 0;
        bool found = ReadCheckRecord(recordStart);
        streamEnd = recordStart;
        if (found) {
            // Announced, the extension must be whole; a whole one that is not
            // means the flag was lost. Its signature alone, not announced, is
            // the end of an older archive's stream.
            const Extension extension = ReadExtension(recordStart, streamEnd);
            if (announcesExtension ? extension != Extension::whole
                                   : extension == Extension::whole) {
                found = false;
            }
        }
        bool extrasDamaged = false;
#ifndef KQ5_READER_WITHOUT_EXTRAS
        extrasDamaged = found && !ReadExtras();
#endif
        if (found != announcesCheckRecord || extrasDamaged) {
            // A password that passed the check byte may still be another
            // one: the record then reads as garbage.
            const bool passwordInDoubt = announcesCheckRecord && hasPassword;
            interaction.ShowWarning({.id = passwordInDoubt ? MessageId::CheckRecordDamagedPassword
                                                           : MessageId::CheckRecordDamaged,
                                     .archive = archivePath});
            return Result::failed;
        }
        if (found) {
            source->LimitTo(streamEnd - streamStart);
            checking = true;
        }
    }
    return DecodeDirectory(archivePath);
}

#ifndef KQ5_READER_WITHOUT_EXTRAS
// Extras that do not decode are as damaged as the record.
bool ArchiveReader::ReadExtras() {
    if (check.otherFields.empty()) return true;
    std::unique_ptr<TreeExtras> decoded(new (std::nothrow) TreeExtras);
    if (!decoded || !DecodeTreeExtras(check.otherFields, fileCount, *decoded)) return false;
    if (!decoded->Empty()) extras = std::move(decoded);
    return true;
}
#endif

// Looks for the check record that ends the archive and reads it,
// untransformed; recordStart: where it begins. Leaves the file at the first
// byte of the stream. False when no valid record of fileCount entries is
// there (also when the file cannot seek: then it has not moved).
bool ArchiveReader::ReadCheckRecord(int64_t& recordStart) {
    FILE* file = source->File();
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const bool found = FindCheckRecord(recordStart);
    return std::fseek(file, static_cast<long>(streamStart), SEEK_SET) == 0 && found;
}

// The extension that ends where the fixed record begins, read untransformed
// into the record; extensionStart: where it begins. Leaves the file at the
// first byte of the stream.
ArchiveReader::Extension ArchiveReader::ReadExtension(int64_t recordStart,
                                                      int64_t& extensionStart) {
    FILE* file = source->File();
    uint8_t tail[kCheckRecordTail];
    const int64_t tailAt = recordStart - static_cast<int64_t>(kCheckRecordTail);
    Extension found = Extension::none;
    if (tailAt >= streamStart && std::fseek(file, static_cast<long>(tailAt), SEEK_SET) == 0 &&
        std::fread(tail, 1, sizeof tail, file) == sizeof tail) {
        ApplyKeyAt(source->key, tailAt - streamStart, tail, sizeof tail);
        const int64_t length = CheckExtensionLength(tail);
        if (length != 0) {
            found = Extension::damaged;
            const int64_t start = recordStart - length;
            std::vector<uint8_t> bytes;
            if (length >= static_cast<int64_t>(kCheckRecordTail) && start >= streamStart) {
                bytes.resize(static_cast<size_t>(length));
                if (std::fseek(file, static_cast<long>(start), SEEK_SET) == 0 &&
                    std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) {
                    ApplyKeyAt(source->key, start - streamStart, bytes.data(), bytes.size());
                    if (DecodeCheckExtension(bytes.data(), bytes.size(), check)) {
                        found = Extension::whole;
                        extensionStart = start;
                    }
                }
            }
        }
    }
    if (std::fseek(file, static_cast<long>(streamStart), SEEK_SET) != 0) return Extension::damaged;
    return found;
}

// The search itself, from the file's end on.
bool ArchiveReader::FindCheckRecord(int64_t& recordStart) {
    FILE* file = source->File();
    const int64_t fileEnd = std::ftell(file);
    // The record's tail, read at the given end of the archive; its length, or
    // 0 where no tail is.
    uint8_t tail[kCheckRecordTail];
    const auto lengthEndingAt = [&](int64_t end) -> int64_t {
        const int64_t at = end - static_cast<int64_t>(kCheckRecordTail);
        if (at < streamStart || std::fseek(file, static_cast<long>(at), SEEK_SET) != 0 ||
            std::fread(tail, 1, sizeof tail, file) != sizeof tail) {
            return 0;
        }
        ApplyKeyAt(source->key, at - streamStart, tail, sizeof tail);
        return CheckRecordLength(tail);
    };
    int64_t end = trailerAt >= 0 ? trailerAt : fileEnd;
    int64_t length = lengthEndingAt(end);
    // A self-extracting file whose stub could not be read starts with its
    // header and still ends with a trailer that counts the whole file.
    if (length == 0 && trailerAt < 0 && fileEnd >= static_cast<int64_t>(kTrailerSize)) {
        uint8_t trailer[kTrailerSize];
        end = fileEnd - static_cast<int64_t>(kTrailerSize);
        if (std::fseek(file, static_cast<long>(end), SEEK_SET) == 0 &&
            std::fread(trailer, 1, kTrailerSize, file) == kTrailerSize &&
            static_cast<int64_t>(ReadBigEndian32(trailer)) == end) {
            length = lengthEndingAt(end);
        }
    }
    if (length != CheckRecordSize(fileCount) || length > end - streamStart) return false;

    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    recordStart = end - length;
    if (std::fseek(file, static_cast<long>(recordStart), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        return false;
    }
    ApplyKeyAt(source->key, recordStart - streamStart, bytes.data(), bytes.size());
    return DecodeCheckRecord(bytes.data(), bytes.size(), fileCount, check);
}

// Decodes the first segment, the directory block, and builds the directory
// from it.
Result ArchiveReader::DecodeDirectory(const char* archivePath) {
    if (!directoryBuffer.Allocate(static_cast<uint32_t>(directorySize))) {
        interaction.ShowWarning({.id = MessageId::DecodeMemoryFailed, .numbers = {directorySize}});
        return Result::failed;
    }
    // The decoder reads the stream's code tables at once: the key is in place.
    decoder.reset(new (std::nothrow) StreamDecoder(*source, fullUpdate, largeMode));
    if (!decoder || !decoder->Ready()) {
        int64_t tables = StreamDecoder::TableBytes(largeMode);
        interaction.ShowWarning({.id = MessageId::DecodeMemoryFailed, .numbers = {tables}});
        return Result::failed;
    }
    uint8_t* block = directoryBuffer.Data();
    decoder->Reset(block, directorySize);
    // In steps: a stream that ends early is found out at the next step, not
    // after a whole claimed size of filler.
    for (int64_t pos = 0; pos < directorySize;) {
        pos = std::min<int64_t>(pos + kDirectoryStep, directorySize);
        DecodeStatus status = decoder->DecodeUntil(static_cast<int32_t>(pos));
        if (status != DecodeStatus::Ok) {
            WarnDamaged(interaction, status, false, archivePath, -1);
            return Result::failed;
        }
    }

    if (checking && Crc32(block, static_cast<size_t>(directorySize)) != check.directoryCrc) {
        interaction.ShowWarning({.id = MessageId::DirectoryDamaged, .archive = archivePath});
        return Result::failed;
    }

    // The validity rule, in 64-bit arithmetic: both tables inside the block,
    // every size at least 0, N names, each with its NUL, filling the rest of
    // it exactly, and the sizes adding up to the data the header announces.
    const int64_t n = fileCount;
    std::unique_ptr<ArchiveDirectory> built(new (std::nothrow) ArchiveDirectory);
    if (!built || !built->names.Allocate(static_cast<uint32_t>(n))) {
        const int64_t bytes =
            static_cast<int64_t>(sizeof *built) + static_cast<int64_t>(sizeof(const char*)) * n;
        interaction.ShowWarning({.id = MessageId::DecodeMemoryFailed, .numbers = {bytes}});
        return Result::failed;
    }
    auto* sizes = reinterpret_cast<int32_t*>(block);
    auto* times = reinterpret_cast<int32_t*>(block + 4 * n);
    char* name = reinterpret_cast<char*>(block + 8 * n);
    const char* end = reinterpret_cast<const char*>(block) + directorySize;
    int64_t sizeSum = 0;
    for (int64_t i = 0; i < n; ++i) {
        char* walk = name;
        // A trail byte is never a separator; a NUL still ends the name.
        for (; walk < end && *walk != '\0'; walk += NameCharacterBytes(walk, end)) {
            if (*walk == '/') *walk = '\\';
        }
        if (walk >= end) {
            WarnDamaged(interaction, DecodeStatus::BadReference, false, archivePath, -1);
            return Result::failed;
        }
        built->names[static_cast<uint32_t>(i)] = name;
        name = walk + 1;
        sizes[i] = static_cast<int32_t>(ReadBigEndian32(reinterpret_cast<uint8_t*>(sizes + i)));
        times[i] = static_cast<int32_t>(ReadBigEndian32(reinterpret_cast<uint8_t*>(times + i)));
        if (sizes[i] < 0) {
            WarnDamaged(interaction, DecodeStatus::BadReference, false, archivePath, -1);
            return Result::failed;
        }
        sizeSum += sizes[i];
        if (sizes[i] > built->largestSize) built->largestSize = sizes[i];
    }
    if (name != end || sizeSum != dataSize) {
        WarnDamaged(interaction, DecodeStatus::BadReference, false, archivePath, -1);
        return Result::failed;
    }
    built->fileCount = fileCount;
    built->sizes = sizes;
    built->times = times;
    directory = std::move(built);
    return Result::done;
}

int64_t ArchiveReader::StubSize() const {
    return streamStart - static_cast<int64_t>(kHeaderSize);
}

Result ArchiveReader::DecodeEntries(const char* archivePath, EntryConsumer& consumer) {
    const PathParts archive = SplitPath(archivePath);
    const ArchiveDirectory& entries = *directory;
    // A segment larger than the window passes through it.
    const uint32_t bufferSize = std::min(static_cast<uint32_t>(entries.largestSize), windowLimit);
    OwnedArray<uint8_t> buffer;
    if (!buffer.Allocate(bufferSize)) {
        interaction.ShowWarning({.id = MessageId::DecodeMemoryFailed, .numbers = {bufferSize}});
        return Result::failed;
    }

    FileStatus archiveStatus = {0, 0, false};
    FileStat(archivePath, &archiveStatus);
    interaction.BeginProgress(1);
    // Beyond the format's fields: the archive as given, its file count and
    // the bytes of its files.
    interaction.ShowStatus({.id = MessageId::InFileStatus,
                            .paths = {archive.fileName},
                            .archive = archivePath,
                            .numbers = {archiveStatus.size, fileCount, totalSize - directorySize}});
    interaction.SetUpperProgress(100);  // the upper bar simply stands full
    consumer.Begin();

    StreamPlace place{.archivePath = archivePath,
                      .start = streamStart,
                      .length = streamEnd - streamStart,
                      .fullUpdate = fullUpdate,
                      .largeMode = largeMode,
                      .readerWindow = bufferSize};
    std::memcpy(place.key, source->key, sizeof place.key);
    Decoding decoding{interaction,   archivePath, *decoder,
                      entries,       totalSize,   consumer,
                      buffer.Data(), bufferSize,  checking ? &check : nullptr,
                      selected,      Extras()};
    std::unique_ptr<SegmentWork> ahead;
    if (aheadDecoding && checking && !check.segmentStarts.empty()) {
        ahead = aheadDecoding->Take(place, entries, check.segmentStarts, totalSize, decoding);
    }
    Result walked = WalkSegments(entries.sizes, fileCount, entries.largestSize, totalSize,
                                 ahead ? *ahead : static_cast<SegmentWork&>(decoding));
    if (walked != Result::done) {
        decoding.Stop();
        return walked;
    }
    interaction.SetLowerProgress(100);
    return Result::done;
}
