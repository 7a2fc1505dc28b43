// One archive opened for reading: its header found (also behind a
// self-extractor stub), its password checked, its stream under a decoder and
// its directory decoded; its entries decoded into a consumer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/format/archive_directory.h"
#include "archive/format/check_record.h"
#include "archive/format/entry_extras.h"
#include "archive/read/entry_consumer.h"
#include "archive/read/file_byte_source.h"
#include "archive/read/segment_decoding.h"
#include "codec/owned_array.h"
#include "codec/stream_decoder.h"

class Interaction;

class ArchiveReader {
  public:
    explicit ArchiveReader(Interaction& interaction) : interaction(interaction) {}

    // Done when open with its directory decoded. May be called again: it
    // starts over.
    Result Open(const char* archivePath);
    // Decodes the data of the opened archive segment by segment and hands
    // each entry to the consumer, stopping at the consumer's first result
    // other than done. Extraction, compare and test are such consumers
    // (extraction.h, test_run.h).
    Result DecodeEntries(const char* archivePath, EntryConsumer& consumer);

    Interaction& User() const { return interaction; }
    const ArchiveDirectory* Directory() const { return directory.get(); }
    // From the header; the file count is there before the password is
    // asked for.
    int32_t FileCount() const { return fileCount; }
    int32_t DataSize() const { return dataSize; }
    // What the opened archive's header and layout say of it.
    bool LargeMode() const { return largeMode; }
    bool FullUpdate() const { return fullUpdate; }
    bool HasPassword() const { return hasPassword; }
    // Whether the opened archive announces a check record (header flag bit
    // 3). Open refuses one that has a record it does not announce, so with
    // the record verified an archive opened without it has none.
    bool AnnouncesCheckRecord() const { return announcesCheckRecord; }
    // The entries' and the tree's extras of the verified record; null when
    // it has none (and with the record not verified).
    const TreeExtras* Extras() const { return HeldExtras(); }
    // The bytes of the self-extractor stub before the header (0: plain).
    int64_t StubSize() const;

    // Whether a check record is read and every CRC verified (the default):
    // the directory when it is decoded, each file before it is handed on.
    // Off, the reader reads as one that does not know the record: the
    // queries answer so.
    void VerifyCheckRecord(bool verify) { verifyCheckRecord = verify; }
    // The entries DecodeEntries hands on (and extraction looks for on disk),
    // by index; null: all of them. Those left out are decoded, since the
    // stream runs through them, but neither checked nor handed on.
    void Select(const std::vector<bool>* entries) { selected = entries; }
    // The most bytes of a data segment held in memory at once: a larger
    // segment is decoded through a window of that size, the bytes that left
    // it kept in the file being written or a temporary file. Small limits
    // are for tests.
    void LimitWindow(uint32_t bytes) { windowLimit = bytes < 2 ? 2 : bytes; }
    static constexpr uint32_t kDefaultWindow = 64u << 20;
    const std::vector<bool>* Selected() const { return selected; }
    // Offers the data segments to ahead (not owned; null: none) when the
    // verified record has a segment index; DecodeEntries then hands them on
    // as one at a time.
    void DecodeAheadWith(AheadDecoding* ahead) { aheadDecoding = ahead; }

  private:
    Result LocateHeader(const char* archivePath, uint8_t header[]);
    bool ReadCheckRecord(int64_t& recordStart);
    bool FindCheckRecord(int64_t& recordStart);
    enum class Extension { none, whole, damaged };
    // extensionStart and the check's index are set only for a whole one.
    Extension ReadExtension(int64_t recordStart, int64_t& extensionStart);
    Result DecodeDirectory(const char* archivePath);

    Interaction& interaction;
    int32_t totalSize = 0;
    int32_t directorySize = 0;
    int32_t fileCount = 0;
    int32_t dataSize = 0;
    bool announcesCheckRecord = false;
    bool announcesExtension = false;
    bool verifyCheckRecord = true;
    const std::vector<bool>* selected = nullptr;
    AheadDecoding* aheadDecoding = nullptr;
    uint32_t windowLimit = kDefaultWindow;
    std::unique_ptr<ArchiveDirectory> directory;
    std::unique_ptr<FileByteSource> source;
    OwnedArray<uint8_t> directoryBuffer;
    std::unique_ptr<StreamDecoder> decoder;
    bool largeMode = false;
    bool fullUpdate = false;
    bool hasPassword = false;
    // Where the stream starts in the file, and where the archive ends: the
    // file's end, or where the trailer of a self-extracting file begins
    // (-1 when the header was found at the start).
    int64_t streamStart = 0;
    int64_t trailerAt = -1;
    // The record, when one is verified.
    bool checking = false;
    CheckRecord check;
    // The self-extractor stub has no room for the extras: it reads every
    // archive as one without them.
#ifdef KQ5_READER_WITHOUT_EXTRAS
    const TreeExtras* HeldExtras() const {
        return nullptr;
    }
#else
    const TreeExtras* HeldExtras() const {
        return extras.get();
    }
    // Decodes the extras of a verified record; false when they are damaged.
    bool ReadExtras();
    std::unique_ptr<TreeExtras> extras;
#endif
    // Where the stream ends: before the record when one is verified.
    int64_t streamEnd = 0;
};
