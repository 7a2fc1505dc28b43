#include "archive/create/creation.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "archive/create/compression_level.h"
#include "archive/create/creation_names.h"
#include "archive/create/entry_inputs.h"
#include "archive/create/entry_name.h"
#include "archive/create/entry_order.h"
#include "archive/create/file_byte_sink.h"
#include "archive/create/file_kind.h"
#include "archive/create/file_list.h"
#include "archive/create/public_password.h"
#include "archive/create/segment_files.h"
#include "archive/create/stream_mode_choice.h"
#include "archive/format/archive_format.h"
#include "archive/format/check_record.h"
#include "archive/format/entry_extras.h"
#include "archive/format/segment_walk.h"
#include "archive/format/time_field.h"
#include "archive/read/name_check.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "codec/owned_array.h"
#include "codec/stream_encoder.h"
#include "util/crt_files.h"
#include "util/input_file.h"
#include "util/number_format.h"
#include "util/output_tree.h"
#include "util/path_toolkit.h"

namespace {

constexpr int64_t kLargestTotal = INT64_C(0x80000000);  // the format's sizes stay below 2^31

// The key and check byte of the password the user enters (twice). False
// after a notice when no key comes of it.
bool ObtainKey(Interaction& interaction, PasswordMode passwordMode, PasswordKey* key) {
    std::string password;
    for (;;) {
        password = interaction.AskPassword({.id = MessageId::PasswordPrompt});
        if (password.empty()) {
            interaction.ShowInfo({.id = MessageId::PasswordNotEntered});
            return false;
        }
        std::string again = interaction.AskPassword({.id = MessageId::PasswordConfirmPrompt});
        if (again.empty()) {
            interaction.ShowInfo({.id = MessageId::PasswordNotEntered});
            return false;
        }
        if (password == again) break;
        if (interaction.AskYesNo({.id = MessageId::PasswordsDiffer}) == Answer::No) {
            interaction.ShowInfo({.id = MessageId::PasswordEntryCancelled});
            return false;
        }
    }
    if (ReadPublicPassword(password, key)) return true;
    *key = DeriveKey(password.data(), password.size());
    if (passwordMode == PasswordMode::publicDerived) {
        // The archive opens with the public password shown, not with the
        // password typed.
        const std::string published = MakePublicPassword(*key);
        interaction.ShowInfo({.id = MessageId::ExtractionPasswordNotice, .text = published});
        *key = DeriveKey(published.data(), published.size());
    }
    return true;
}

// One run of the driver: the input's files and the directory block made of
// them; the output takes its name when the writing is done.
struct CreationRun {
    CreationRequest& request;
    Interaction& interaction;
    FileList list;
    // How messages name the output.
    std::string shownOutput;
    OwnedArray<uint8_t> block;
    int64_t blockSize = 0;
    std::vector<int32_t> sizes;  // as recorded in the block
    std::vector<uint32_t> times;
    std::vector<int64_t> modified;  // each entry's time, whole
    int64_t sum = 0;
    CheckRecord check;  // filled as the block and the files are read
    // In coding order, per entry: whether its bytes are compressed already.
    std::vector<bool> compressed;
    // Every file's one open, made by the first step that reads it.
    EntryInputs inputs{list.entries};
};

// The output as it is before the run: whether a file of its name is there,
// and what tells it apart from the inputs.
struct ExistingOutput {
    bool exists = false;
    bool identified = false;
    FileIdentity identity{};
};

// Names that the host takes but Windows does not (a device name, a ":", a
// trailing dot or space) are archived all the same: the user learns before
// the archive travels that Windows will refuse it.
void NoteNamesWindowsRefuses(Interaction& interaction, const FileList& list) {
    const FileList::Entry* first = nullptr;
    int64_t count = 0;
    for (const FileList::Entry& entry : list.entries) {
        if (!IsRefusedOnWindows(entry.name)) continue;
        if (!first) first = &entry;
        ++count;
    }
    if (!first) return;
    interaction.ShowInfo(
        {.id = MessageId::RefusedOnWindows, .paths = {first->name}, .numbers = {count}});
}

// The directory block's size: the two tables and the names.
int64_t DirectoryBlockSize(const FileList& list) {
    int64_t size = 8 * static_cast<int64_t>(list.entries.size());
    for (const FileList::Entry& entry : list.entries) {
        size += static_cast<int64_t>(entry.name.size()) + 1;
    }
    return size;
}

// Whether the check record carries the tree's extras.
bool KeepsExtras(const CreationRequest& request) {
    return request.keepTreeExtras && request.checkRecord;
}

// The directory's field for the file's time: its low 32 bits, or on request
// the nearest time the field holds, with a notice naming the file unless
// the extras keep the time whole.
uint32_t StoredTime(const CreationRun& run, const FileList::Entry& entry, int64_t modified) {
    const bool inRange = TimeFitsField(modified);
    if (inRange || !run.request.keepTimesInRange) return TimeField(modified, false);
    if (KeepsExtras(run.request)) return TimeField(modified, true);
    const bool late = modified > kLatestTime;
    run.interaction.ShowInfo({.id = MessageId::TimeOutOfRange,
                              .paths = {entry.name},
                              .text = late ? kLatestTimeText : kEarliestTimeText});
    return TimeField(modified, true);
}

// The size and time of every entry, and their sum; an input that is the
// output itself is refused.
Result ExamineEntries(CreationRun& run, const std::string& inputPath,
                      const ExistingOutput& output) {
    Interaction& interaction = run.interaction;
    const int64_t size = DirectoryBlockSize(run.list);
    if (size >= kLargestTotal) {
        interaction.ShowWarning(
            {.id = MessageId::InputTooLarge, .paths = {inputPath}, .numbers = {size}});
        return Result::failed;
    }
    const FileIdentity* finalOutput = run.request.finalOutput;
    for (const FileList::Entry& entry : run.list.entries) {
        const std::string& path = entry.path;
        // A link's time is its own, from the scan.
        FileStatus status{0, entry.scanned.modified, false};
        if (!entry.isLink && FileStat(path.c_str(), &status) != 0) {
            interaction.ShowWarning(
                {.id = MessageId::InputStatFailed, .paths = {path}, .error = errno});
            return Result::failed;
        }
        const FileIdentity& identity = entry.scanned.identity;
        if ((output.identified && identity == output.identity) ||
            (finalOutput && identity == *finalOutput)) {
            interaction.ShowWarning({.id = MessageId::ExeInputRefused, .paths = {path}});
            return Result::failed;
        }
        // The size of the file the scan met: no other is read.
        const int64_t fileSize = entry.scanned.size;
        run.sum += fileSize;
        if (fileSize >= kLargestTotal || size + run.sum >= kLargestTotal) {
            interaction.ShowWarning({.id = MessageId::InputTooLarge,
                                     .paths = {inputPath},
                                     .numbers = {size + run.sum}});
            return Result::failed;
        }
        run.sizes.push_back(static_cast<int32_t>(fileSize));
        run.times.push_back(StoredTime(run, entry, status.modified));
        run.modified.push_back(status.modified);
    }
    return Result::done;
}

// Whether the file's bytes are compressed already, by its name or else by
// its first bytes. A file that cannot be read counts as not compressed:
// reading it for the archive reports it.
bool IsCompressedEntry(CreationRun& run, size_t index) {
    if (IsCompressedKind(NameKind(run.list.entries[index].name))) return true;
    if (run.sizes[index] == 0) return false;
    const uint8_t* head;
    const size_t got = run.inputs.Peek(index, &head, kSignatureBytes);
    const bool compressed = HasCompressedSignature(head, got);
    run.inputs.Hold(index);
    return compressed;
}

// The entries, their sizes and times in the coding order of entry_order.h.
void PutInCodingOrder(CreationRun& run) {
    std::vector<FileList::Entry>& entries = run.list.entries;
    std::vector<OrderedEntry> ordered;
    ordered.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        ordered.push_back({entries[i].name, run.sizes[i], IsCompressedEntry(run, i)});
    }
    std::vector<FileList::Entry> newEntries;
    std::vector<int32_t> newSizes;
    std::vector<uint32_t> newTimes;
    std::vector<int64_t> newModified;
    const std::vector<size_t> order = CodingOrder(ordered);
    for (size_t i : order) {
        newEntries.push_back(std::move(entries[i]));
        newSizes.push_back(run.sizes[i]);
        newTimes.push_back(run.times[i]);
        newModified.push_back(run.modified[i]);
        run.compressed.push_back(ordered[i].compressed);
    }
    entries = std::move(newEntries);
    run.sizes = std::move(newSizes);
    run.times = std::move(newTimes);
    run.modified = std::move(newModified);
    run.inputs.Reorder(order);
}

// The directory block of the entries: sizes, times, then the names.
Result BuildDirectory(CreationRun& run) {
    const FileList& list = run.list;
    const int64_t n = static_cast<int64_t>(list.entries.size());
    const int64_t size = DirectoryBlockSize(list);
    if (!run.block.Allocate(static_cast<uint32_t>(size))) {
        run.interaction.ShowWarning({.id = MessageId::HeaderMemoryFailed, .numbers = {size}});
        return Result::failed;
    }
    uint8_t* block = run.block.Data();
    for (int64_t i = 0; i < n; ++i) {
        WriteBigEndian32(static_cast<uint32_t>(run.sizes[static_cast<size_t>(i)]), block + 4 * i);
        WriteBigEndian32(run.times[static_cast<size_t>(i)], block + 4 * (n + i));
    }
    uint8_t* names = block + 8 * n;
    for (const FileList::Entry& entry : list.entries) {
        std::memcpy(names, entry.name.c_str(), entry.name.size() + 1);
        names += entry.name.size() + 1;
    }
    run.blockSize = size;
    run.check.directoryCrc = Crc32(block, static_cast<size_t>(size));
    run.check.fileCrcs.assign(static_cast<size_t>(n), 0);
    return Result::done;
}

// What the directory block cannot say of each entry, in entry order.
std::vector<EntryExtras> ExtrasOfEntries(const CreationRun& run) {
    std::vector<EntryExtras> extras(run.list.entries.size());
    for (size_t i = 0; i < extras.size(); ++i) {
        const FileList::Entry& entry = run.list.entries[i];
        if (entry.isLink) {
            extras[i].linkTarget = entry.linkTarget;
        } else if (entry.scanned.mode != 0644) {
            extras[i].mode = entry.scanned.mode;
        }
        if (!TimeFitsField(run.modified[i])) extras[i].modified = run.modified[i];
    }
    return extras;
}

// The extras into the check record: none for an ordinary tree (files 0644,
// no links, times the field holds, no empty directory), whose archive stays
// what it was; otherwise the entries' and every directory. Failed after a
// warning for a directory without a UTF-8 form.
Result GatherExtras(CreationRun& run) {
    if (!KeepsExtras(run.request)) return Result::done;
    TreeExtras extras;
    extras.entries = ExtrasOfEntries(run);
    const bool entriesNeedIt = std::any_of(extras.entries.begin(), extras.entries.end(),
                                           [](const EntryExtras& each) { return !each.Empty(); });
    const std::vector<FileList::Directory>& directories = run.list.directories;
    const bool anyEmpty = std::any_of(directories.begin(), directories.end(),
                                      [](const FileList::Directory& each) { return each.empty; });
    if (!entriesNeedIt && !anyEmpty) return Result::done;
    if (!entriesNeedIt) extras.entries.clear();
    for (const FileList::Directory& directory : directories) {
        TreeDirectory kept{{}, directory.mode, directory.modified};
        if (!ToUtf8Path(directory.name, kept.path)) {
            run.interaction.ShowWarning(
                {.id = MessageId::NameWithoutForm, .paths = {ShownName(directory.path)}});
            return Result::failed;
        }
        extras.directories.push_back(std::move(kept));
    }
    run.check.otherFields = EncodeTreeExtras(extras);
    return Result::done;
}

// The entry's file opened for the archive, and shown: false after the
// message.
bool TakeEntry(CreationRun& run, int32_t i) {
    const int32_t n = static_cast<int32_t>(run.list.entries.size());
    const FileList::Entry& entry = run.list.entries[static_cast<size_t>(i)];
    int error = 0;
    const InputFile::Opened opened = run.inputs.Open(static_cast<size_t>(i), &error);
    if (opened == InputFile::Opened::failed) {
        run.interaction.ShowWarning({.id = MessageId::EntryOpenFailed,
                                     .paths = {entry.path},
                                     .error = error,
                                     .entry = i,
                                     .entryName = entry.name});
        return false;
    }
    if (opened == InputFile::Opened::changed) {
        run.interaction.ShowWarning({.id = MessageId::EntryChanged,
                                     .paths = {entry.path},
                                     .entry = i,
                                     .entryName = entry.name});
        return false;
    }
    if (run.interaction.entryTaken) run.interaction.entryTaken(entry.name.c_str());
    EntryStatus(run.interaction, MessageId::InFileCountedStatus, i, n, entry.name,
                run.sizes[static_cast<size_t>(i)]);
    return true;
}

// False after the message of a read that did not give the file whole.
bool ReportRead(CreationRun& run, int32_t i, EntryInputs::Read read, int error) {
    const FileList::Entry& entry = run.list.entries[static_cast<size_t>(i)];
    if (read == EntryInputs::Read::failed) {
        run.interaction.ShowWarning({.id = MessageId::EntryReadFailed,
                                     .paths = {entry.path},
                                     .error = error,
                                     .entry = i,
                                     .entryName = entry.name});
        return false;
    }
    if (read == EntryInputs::Read::changed) {
        run.interaction.ShowWarning({.id = MessageId::EntryChanged,
                                     .paths = {entry.path},
                                     .entry = i,
                                     .entryName = entry.name});
        return false;
    }
    return true;
}

// Reads the files of one data segment into the buffer, in order.
Result ReadSegment(CreationRun& run, int32_t first, int32_t end, uint8_t* buffer) {
    for (int32_t i = first; i < end; ++i) {
        const int32_t size = run.sizes[static_cast<size_t>(i)];
        if (!TakeEntry(run, i)) return Result::failed;
        int error = 0;
        const EntryInputs::Read read = run.inputs.ReadAll(static_cast<size_t>(i), buffer, &error);
        if (!ReportRead(run, i, read, error)) return Result::failed;
        run.check.fileCrcs[static_cast<size_t>(i)] = Crc32(buffer, static_cast<size_t>(size));
        buffer += size;
    }
    return Result::done;
}

// Each data segment read from its files into a buffer, then encoded. With
// several buffers, the segments after the current one are read ahead and
// handed to the encoder, which parses them meanwhile; each buffer is read
// again only once its segment is through (with one buffer, just before the
// next segment takes its place). A segment larger than window is read from
// its files as the encoder codes it, through a window of it.
class Encoding : public SegmentWork {
  public:
    Encoding(CreationRun& run, StreamEncoder& encoder, OwnedArray<uint8_t>* buffers,
             int bufferCount, int32_t limit, uint32_t window)
        : run(run),
          encoder(encoder),
          buffers(buffers),
          bufferCount(bufferCount),
          limit(limit),
          window(window) {}

    // While the directory block is the current segment: as many data
    // segments as there are buffers, and parses beside the block's.
    Result QueueFirst() {
        const int wanted = std::min(bufferCount, encoder.SegmentsInHand() - 1);
        while (inHand < wanted && NextIsHeld()) {
            if (QueueNext() != Result::done) return Result::failed;
        }
        return Result::done;
    }

    Result BeginSegment(int32_t first, int32_t end, int64_t length) override {
        if (length > window) {
            files = std::make_unique<SegmentFiles>(run.inputs, run.sizes.data(), first, end,
                                                   [this](int32_t i) { return TakeEntry(run, i); });
            encoder.Reset(*files, static_cast<int32_t>(length), OnlyCompressed(first, end), window);
            readEnd = end;
            return Result::done;
        }
        if (inHand == 0 && QueueNext() != Result::done) return Result::failed;
        encoder.Next();
        --inHand;
        // The buffer of the segment before is free now; the current one
        // holds its own.
        while (inHand + 1 < bufferCount && NextIsHeld()) {
            if (QueueNext() != Result::done) return Result::failed;
        }
        return Result::done;
    }
    Progress ShowProgress(int percent) override {
        return run.interaction.SetUpperProgress(percent);
    }
    Result Step(int32_t pos) override {
        encoder.EncodeUntil(pos);
        if (files && encoder.ReadFailed()) return ReportFiles();
        return Result::done;
    }
    Result EndSegment(int32_t, int32_t, int64_t) override {
        if (!files) return Result::done;
        if (!files->Finish(run.check.fileCrcs)) return ReportFiles();
        files.reset();
        return Result::done;
    }

  private:
    int32_t FileCount() const { return static_cast<int32_t>(run.sizes.size()); }
    // Whether a segment is left that is read whole into a buffer: a larger
    // one waits until those before it are through, and is read as coded.
    bool NextIsHeld() const {
        if (readEnd >= FileCount()) return false;
        const int32_t end = SegmentEnd(run.sizes.data(), FileCount(), readEnd, limit);
        return SegmentBytes(run.sizes.data(), readEnd, end) <= window;
    }

    // What stopped the files of a segment read as it was coded.
    Result ReportFiles() {
        const SegmentFiles::Failure& failure = files->Failed();
        if (!failure.inTurn) ReportRead(run, failure.entry, failure.read, failure.error);
        return Result::failed;
    }

    // Reads the segment after the last one read into the next buffer, and
    // hands it to the encoder.
    Result QueueNext() {
        const int32_t first = readEnd;
        const int32_t end = SegmentEnd(run.sizes.data(), FileCount(), first, limit);
        uint8_t* buffer = buffers[nextBuffer].Data();
        if (ReadSegment(run, first, end, buffer) != Result::done) return Result::failed;
        encoder.Queue(buffer, static_cast<int32_t>(SegmentBytes(run.sizes.data(), first, end)),
                      OnlyCompressed(first, end));
        nextBuffer = (nextBuffer + 1) % bufferCount;
        readEnd = end;
        ++inHand;
        return Result::done;
    }

    // A segment of files that are compressed already: no parse makes them
    // smaller, so the cost parse would spend its time for nothing.
    bool OnlyCompressed(int32_t first, int32_t end) const {
        if (run.compressed.empty()) return false;
        for (int32_t i = first; i < end; ++i) {
            if (!run.compressed[static_cast<size_t>(i)]) return false;
        }
        return true;
    }

    CreationRun& run;
    StreamEncoder& encoder;
    OwnedArray<uint8_t>* buffers;
    int bufferCount;
    int32_t limit;
    uint32_t window;
    std::unique_ptr<SegmentFiles> files;  // the segment read as it is coded
    // The first file not read yet, the buffer it goes to, and the segments
    // read and not yet begun.
    int32_t readEnd = 0;
    int nextBuffer = 0;
    int inHand = 0;
};

// The first bytes of the data segment that starts with the piece's file,
// for the choice of the stream modes. A file that cannot be read ends the
// piece early: reading it for the archive reports it. What is read of each
// file is kept for that read, and a file read in part stays open to it.
std::vector<uint8_t> ReadSamplePiece(CreationRun& run, const SamplePiece& piece) {
    std::vector<uint8_t> bytes(static_cast<size_t>(piece.bytes));
    size_t filled = 0;
    for (size_t i = static_cast<size_t>(piece.first); filled < bytes.size(); ++i) {
        const size_t wanted = std::min(bytes.size() - filled, static_cast<size_t>(run.sizes[i]));
        const uint8_t* kept;
        const size_t got = run.inputs.Peek(i, &kept, wanted);
        std::copy(kept, kept + got, bytes.data() + filled);
        filled += got;
        if (got != wanted) break;
    }
    bytes.resize(filled);
    return bytes;
}

// The stream modes of the archive: the request's, or at the levels that
// choose them those that code a sample of the data best.
StreamModes ArchiveModes(CreationRun& run) {
    const CreationRequest& request = run.request;
    if (!PlanOfLevel(request.level).chosenModes) {
        return {request.fullUpdate != 0, request.largeMode != 0};
    }
    const int32_t n = static_cast<int32_t>(run.sizes.size());
    std::vector<std::vector<uint8_t>> sample;
    for (const SamplePiece& piece :
         SamplePieces(run.sizes.data(), n, BatchLimit(run.sizes.data(), n))) {
        sample.push_back(ReadSamplePiece(run, piece));
    }
    return ChooseStreamModes(sample);
}

// The one place where the archive's encoder is made: what a level asks of
// the coder beyond the stream modes comes from its plan.
StreamEncoder* MakeArchiveEncoder(ByteSink& sink, StreamModes modes, int level, int workers) {
    return new (std::nothrow) StreamEncoder(sink, modes.fullUpdate, modes.largeMode,
                                            PlanOfLevel(level).costPasses, workers);
}

// The parse workers a request gets: no more than the read-ahead buffers,
// each as large as the largest segment held whole, take of kReadAheadBytes.
int ParseWorkers(const CreationRequest& request, int32_t held) {
    constexpr int64_t kReadAheadBytes = int64_t{256} << 20;
    const int64_t fit = std::max<int64_t>(1, kReadAheadBytes / std::max<int32_t>(held, 1));
    return static_cast<int>(
        std::clamp<int64_t>(request.parseWorkers, 1, std::min<int64_t>(fit, kParseAhead)));
}

// The stub before the header, as it is: its length. A stub that cannot be
// read is left out: the archive still opens through its trailer.
int32_t WriteStub(const CreationRequest& request, FileByteSink& sink) {
    if (!request.stubPath) return 0;
    if (FILE* stub = FileOpen(request.stubPath, "rb")) {
        uint8_t piece[4096];
        size_t got;
        while ((got = std::fread(piece, 1, sizeof piece, stub)) > 0) {
            sink.WriteDirect(piece, static_cast<DWORD>(got));
        }
        std::fclose(stub);
    }
    return sink.bytesWritten;
}

// The record carries the index of the data segments: an archive of no files
// has none.
bool HasSegmentIndex(const CreationRun& run) {
    return run.request.checkRecord && !run.list.entries.empty();
}

void WriteHeader(const CreationRun& run, FileByteSink& sink, StreamModes modes,
                 const PasswordKey& key) {
    const CreationRequest& request = run.request;
    ArchiveHeader header;
    header.flags = static_cast<uint8_t>(
        (request.passwordMode != PasswordMode::none ? kFlagPassword : 0) |
        (modes.fullUpdate ? kFlagFullUpdate : 0) | (modes.largeMode ? kFlagLargeMode : 0) |
        (request.checkRecord ? kFlagCheckRecord : 0) |
        (HasSegmentIndex(run) || !run.check.otherFields.empty() ? kFlagCheckExtension : 0));
    header.checkByte = key.checkByte;
    header.totalSize = static_cast<int32_t>(run.blockSize + run.sum);
    header.directorySize = static_cast<int32_t>(run.blockSize);
    header.fileCount = static_cast<int32_t>(run.list.entries.size());
    uint8_t headerBytes[kHeaderSize];
    EncodeHeader(header, headerBytes);
    sink.WriteDirect(headerBytes, kHeaderSize);
}

// The stream: the directory block, then the data segment by segment.
Result WriteStream(CreationRun& run, FileByteSink& sink, StreamModes modes) {
    const CreationRequest& request = run.request;
    Interaction& interaction = run.interaction;
    const int32_t n = static_cast<int32_t>(run.list.entries.size());
    const int64_t totalSize = run.blockSize + run.sum;
    // Made before the encoder, so that they outlive it: its workers read them
    // until it is gone.
    const int32_t largest = BatchLimit(run.sizes.data(), n);
    // No segment is held whole beyond the window: a larger one is coded
    // from a window of it.
    const uint32_t window = request.segmentWindow;
    const int32_t held =
        std::min<int32_t>(largest, static_cast<int32_t>(std::min<uint32_t>(window, INT32_MAX)));
    OwnedArray<uint8_t> buffers[kParseAhead];
    if (!buffers[0].Allocate(static_cast<uint32_t>(held))) {
        interaction.ShowWarning({.id = MessageId::SourceMemoryFailed, .numbers = {held}});
        return Result::failed;
    }
    std::unique_ptr<StreamEncoder> encoder(
        MakeArchiveEncoder(sink, modes, request.level, ParseWorkers(request, held)));
    if (!encoder) {
        interaction.ShowWarning({.id = MessageId::CodeTableFailed});
        return Result::failed;
    }
    encoder->WatchCancel(interaction.cancelFlag);
    encoder->BlockWorkers(request.parseWorkers);
    // Fewer buffers than the encoder could take only cost time.
    int bufferCount = 1;
    while (bufferCount < encoder->SegmentsInHand() &&
           buffers[bufferCount].Allocate(static_cast<uint32_t>(held))) {
        ++bufferCount;
    }
    if (!run.compressed.empty()) {
        // The reordered entries come plain first: the codes, fixed once the
        // encoder's store is full, must also suit the compressed ones after.
        int64_t compressedBytes = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (run.compressed[static_cast<size_t>(i)]) compressedBytes += run.sizes[i];
        }
        encoder->Forecast(static_cast<uint64_t>(totalSize - compressedBytes),
                          static_cast<uint64_t>(compressedBytes));
    }
    // The directory block is the stream's first segment; the first data
    // segments are handed in before it is coded, so that their parses begin
    // at once.
    Encoding encoding{run, *encoder, buffers, bufferCount, largest, window};
    encoder->Queue(run.block.Data(), static_cast<int32_t>(run.blockSize));
    if (encoding.QueueFirst() != Result::done) return Result::failed;
    encoder->Next();
    encoder->EncodeUntil(static_cast<int32_t>(run.blockSize));

    if (Result walked = WalkSegments(run.sizes.data(), n, largest, totalSize, encoding);
        walked != Result::done) {
        return walked;
    }
    // A cancel during the last step stopped a parse after the walk's last
    // check: the stream is incomplete, and the run was cancelled.
    if (encoder->Stopped()) return Result::cancelled;
    interaction.SetUpperProgress(100);  // the upper bar simply ends full
    if (encoder->Finish() != FinishResult::Done) {
        interaction.ShowWarning({.id = MessageId::CodeTableFailed});
        return Result::failed;
    }
    // The directory's segment came first.
    const std::vector<uint64_t>& starts = encoder->SegmentStarts();
    if (HasSegmentIndex(run)) run.check.segmentStarts.assign(starts.begin() + 1, starts.end());
    if (sink.sinkState == FileByteSink::writeFailed) {
        interaction.ShowWarning({.id = MessageId::OutputWriteFailed,
                                 .paths = {request.outputPath},
                                 .error = sink.writeError});
        return Result::failed;
    }
    if (sink.sinkState == FileByteSink::cancelled) return Result::cancelled;
    return Result::done;
}

// The check record and the trailer after the stream, and the file closed.
Result WriteEnd(CreationRun& run, FileByteSink& sink, const PasswordKey& key, int32_t stubLength) {
    const CreationRequest& request = run.request;
    if (request.checkRecord) {
        // Keyed like the stream, from the offset where the stream ended.
        std::vector<uint8_t> record = EncodeCheckRecord(run.check);
        const int64_t streamLength = sink.bytesWritten - stubLength - kHeaderSize;
        ApplyKeyAt(key.key, streamLength, record.data(), record.size());
        sink.WriteDirect(record.data(), static_cast<DWORD>(record.size()));
    }
    if (request.stubPath) {
        uint8_t trailer[kTrailerSize];
        WriteBigEndian32(static_cast<uint32_t>(sink.bytesWritten - stubLength), trailer);
        sink.WriteDirect(trailer, kTrailerSize);
    }
    // The header and trailer too: an archive with a piece missing is no archive.
    const bool closed = sink.sinkState == FileByteSink::ok && sink.output.Close();
    if (!closed) {
        const int error = sink.writeError ? sink.writeError : PlatformErrno();
        run.interaction.ShowWarning(
            {.id = MessageId::OutputWriteFailed, .paths = {request.outputPath}, .error = error});
        return Result::failed;
    }
    return Result::done;
}

// Stub, header, stream and trailer into the sink's open output.
Result WriteArchive(CreationRun& run, FileByteSink& sink, const PasswordKey& key) {
    const int32_t stubLength = WriteStub(run.request, sink);
    const StreamModes modes = ArchiveModes(run);
    WriteHeader(run, sink, modes, key);
    if (Result written = WriteStream(run, sink, modes); written != Result::done) return written;
    return WriteEnd(run, sink, key, stubLength);
}

// The group's own name begins every name in the archive: refused when it
// is an archive's, a program's under a stub, or without a faithful form.
Result CheckGroupName(const CreationRun& run, const char* groupPath) {
    Interaction& interaction = run.interaction;
    const PathParts input = SplitPath(groupPath);
    if (input.extension == ".kq5" || input.extension == ".KQ5") {
        interaction.ShowWarning(
            {.id = MessageId::Kq5InputRefused, .paths = {input.baseName}, .text = input.extension});
        return Result::failed;
    }
    if (run.request.stubPath && (input.extension == ".exe" || input.extension == ".EXE")) {
        interaction.ShowWarning(
            {.id = MessageId::ExeInputRefused, .paths = {input.baseName}, .text = input.extension});
        return Result::failed;
    }
    // The format's rule must read the name as the platform does.
    if (!IsEntryPath(input.fileName)) {
        interaction.ShowWarning(
            {.id = MessageId::NameWithoutForm, .paths = {ShownName(groupPath)}});
        return Result::failed;
    }
    return Result::done;
}

// The output's path, and how messages name it.
void NameOutput(CreationRun& run, const char* groupPath) {
    CreationRequest& request = run.request;
    const PathParts input = SplitPath(groupPath);
    if (request.outputFile) {
        request.outputPath = request.outputFile;
    } else {
        const std::string outputDir = request.outputDir ? request.outputDir : input.directory;
        request.outputPath = DefaultOutputName(outputDir, groupPath, request.stubPath != nullptr);
    }
    run.shownOutput = request.shownOutput ? request.shownOutput : request.outputPath;
}

// Nothing but a file is replaced: not a directory, and not a device, which
// a failed run must not be left to delete.
Result CheckOutput(CreationRun& run, ExistingOutput& existing) {
    const char* output = run.request.outputPath.c_str();
    switch (GetFileKind(output)) {
        case FileKind::missing:
            return Result::done;
        case FileKind::regular: {
            FileStatus status;
            existing.exists = FileStat(output, &status) == 0;
            existing.identified = GetFileIdentity(output, &existing.identity);
            return Result::done;
        }
        default:
            run.interaction.ShowWarning(
                {.id = MessageId::OutputNotARegularFile, .paths = {run.shownOutput}});
            return Result::failed;
    }
}

// Every file of the inputs found, their names checked against each other.
Result ScanInputs(CreationRun& run, const std::vector<CreationInput>& inputs) {
    // Links are kept, and directories known, only where the extras can say so.
    const bool extras = KeepsExtras(run.request);
    run.list.followLinks = run.request.followLinks || !extras;
    run.list.recordDirectories = extras;
    for (const CreationInput& each : inputs) {
        if (run.list.Gather(each.path, each.name) != Result::done) return Result::failed;
    }
    if (run.list.CheckNamesAreDistinct() != Result::done) return Result::failed;
    if (inputs.size() > 1) run.list.SortAsOneTree();
    NoteNamesWindowsRefuses(run.interaction, run.list);
    return Result::done;
}

// False when the user keeps the existing output.
bool AskOverwrite(const CreationRun& run, const ExistingOutput& existing) {
    if (!existing.exists || run.interaction.AskYesNo({.id = MessageId::OutputExists,
                                                      .paths = {run.shownOutput}}) != Answer::No)
        return true;
    if (!run.request.outputFile)
        run.interaction.ShowInfo({.id = MessageId::FileNotOutput, .paths = {run.shownOutput}});
    return false;
}

// The archive is written under a temporary name beside the output, in the
// directory held open (no buffer cuts the name, however deep the
// directory), and takes the output's name only when complete: an earlier
// file of that name survives every failure and every cancel.
Result OpenOutput(const CreationRun& run, OutputTree& place, FileByteSink& sink) {
    if (place.Enter("").step != OutputTree::Step::entered || !sink.output.CreateTemporary(place)) {
        run.interaction.ShowWarning({.id = MessageId::OutputOpenFailed,
                                     .paths = {run.shownOutput},
                                     .error = PlatformErrno()});
        return Result::failed;
    }
    return Result::done;
}

// The archive judged by its size and given the output's name: failed when
// the user does not keep a larger one (or it cannot take the name),
// cancelled up to the last moment.
Result FinishOutput(const CreationRun& run, FileByteSink& sink, ClockReading start) {
    Interaction& interaction = run.interaction;
    const std::string& shown = run.shownOutput;
    const int32_t n = static_cast<int32_t>(run.list.entries.size());
    const int32_t outputSize = sink.bytesWritten;
    const bool larger = outputSize >= run.blockSize + run.sum;
    if (larger) {
        interaction.ShowStatus({.id = MessageId::OutFileNotCompressibleStatus,
                                .paths = {shown},
                                .numbers = {outputSize, run.sum}});
        if (!run.request.askWhenLarger) {
            interaction.ShowInfo({.id = MessageId::LargerOutputKept, .paths = {shown}});
        } else if (interaction.AskYesNo({.id = MessageId::NotCompressible, .paths = {shown}}) ==
                   Answer::No) {
            sink.output.Discard();
            interaction.ShowInfo({.id = MessageId::FileNotOutput, .paths = {shown}});
            return Result::failed;
        }
    } else {
        interaction.ShowStatus({.id = MessageId::OutFileRatioStatus,
                                .paths = {shown},
                                .numbers = {outputSize, run.sum}});
    }
    if (interaction.SetLowerProgress(100) == Progress::Cancel) return Result::cancelled;
    if (!sink.output.Commit(SplitPath(run.request.outputPath).fileName)) {
        interaction.ShowWarning(
            {.id = MessageId::OutputOpenFailed, .paths = {shown}, .error = PlatformErrno()});
        return Result::failed;
    }
    if (!larger) {
        interaction.ShowInfo(
            {.id = MessageId::CreationFinished,
             .numbers = {ElapsedMilliseconds(start, ReadClock()), n, run.sum, outputSize}});
    }
    return Result::done;
}

}  // namespace

Result CreateArchive(CreationRequest& request, const char* inputPath) {
    const std::vector<CreationInput> inputs = {{inputPath, SplitPath(inputPath).fileName}};
    return CreateArchive(request, inputPath, inputs);
}

Result CreateArchive(CreationRequest& request, const char* groupPath,
                     const std::vector<CreationInput>& inputs) {
    Interaction& interaction = *request.interaction;
    CreationRun run{request, interaction, FileList(interaction), {}, {}, 0, {}, {}, {}, 0, {}, {}};
    if (CheckGroupName(run, groupPath) != Result::done) return Result::failed;
    NameOutput(run, groupPath);
    ExistingOutput existing;
    if (CheckOutput(run, existing) != Result::done) return Result::failed;

    // Every file is found and examined before anything is asked or written.
    if (ScanInputs(run, inputs) != Result::done) return Result::failed;
    if (ExamineEntries(run, groupPath, existing) != Result::done) return Result::failed;
    // Every entry has passed every check in the order of the scan.
    if (PlanOfLevel(request.level).codingOrder) PutInCodingOrder(run);
    if (BuildDirectory(run) != Result::done) return Result::failed;
    if (GatherExtras(run) != Result::done) return Result::failed;
    if (!AskOverwrite(run, existing)) return Result::failed;

    const ClockReading start = ReadClock();
    const int32_t n = static_cast<int32_t>(run.list.entries.size());
    interaction.BeginProgress(0);
    if (n > 1) {
        interaction.ShowStatus(
            {.id = MessageId::InDirStatus, .paths = {groupPath}, .numbers = {n, run.sum}});
    }
    // The place outlives the sink's temporary, which is removed in it.
    OutputTree place(SplitPath(request.outputPath).directory);
    FileByteSink sink(interaction);
    if (OpenOutput(run, place, sink) != Result::done) return Result::failed;
    PasswordKey key;
    if (request.passwordMode != PasswordMode::none) {
        if (!ObtainKey(interaction, request.passwordMode, &key)) return Result::failed;
        sink.key = key.key;
    }
    if (Result written = WriteArchive(run, sink, key); written != Result::done) return written;
    return FinishOutput(run, sink, start);
}
