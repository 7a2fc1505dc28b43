// One archive opened for reading: its header found (also behind a
// self-extractor stub), its password checked, its stream under a decoder and
// its directory decoded; its entries decoded into a consumer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_directory.h"
#include "archive/check_record.h"
#include "archive/entry_consumer.h"
#include "archive/file_byte_source.h"
#include "codec/owned_array.h"
#include "codec/stream_decoder.h"

class Interaction;

class ArchiveReader {
  public:
    // outputDir: where extraction writes (ending with "\"), or null for the
    // archive's own directory.
    ArchiveReader(Interaction& interaction, const char* outputDir);

    // 0 when open with its directory decoded; -1 after a message. May be
    // called again: it starts over.
    int Open(const char* archivePath);
    // Opens and extracts or compares the whole archive (extraction.h): 0
    // done, -1 after a message, -2 cancelled at the progress bar.
    int Extract(const char* archivePath);
    // Decodes the whole archive and writes nothing: 0 intact, -1 after a
    // message, -2 cancelled.
    int Test(const char* archivePath);
    // The same for the archive Open opened already.
    int TestOpened(const char* archivePath);
    // Decodes the data of the opened archive segment by segment and hands
    // each entry to the consumer: 0 done, -1 after a message (also the
    // consumer's), -2 cancelled.
    int DecodeEntries(const char* archivePath, EntryConsumer& consumer);

    const ArchiveDirectory* Directory() const { return directory.get(); }
    // What the opened archive's header and layout say of it.
    bool LargeMode() const { return largeMode; }
    bool FullUpdate() const { return fullUpdate; }
    bool HasPassword() const { return hasPassword; }
    // The bytes of the self-extractor stub before the header (0: plain).
    int64_t StubSize() const;

    // From the header; fileCount is there before the password is asked for.
    int32_t totalSize = 0;
    int32_t directorySize = 0;
    int32_t fileCount = 0;
    int32_t dataSize = 0;
    // Whether the last Extract compared instead of writing.
    bool compared = false;
    // Whether the opened archive announces a check record (header flag bit 3).
    // Open refuses one that has a record it does not announce, so with
    // verifyCheckRecord an archive opened without it has none.
    bool announcesCheckRecord = false;
    // Whether a check record is read and every CRC verified: the directory
    // when it is decoded, each file before it is handed on. Off, the reader
    // reads as one that does not know the record: the queries answer so.
    bool verifyCheckRecord = true;
    // The entries DecodeEntries hands on (and extraction looks for on disk),
    // by index; null: all of them. Those left out are decoded, since the
    // stream runs through them, but neither checked nor handed on.
    const std::vector<bool>* selected = nullptr;

  private:
    int LocateHeader(const char* archivePath, uint8_t header[]);
    bool ReadCheckRecord(int64_t& recordStart);
    bool FindCheckRecord(int64_t& recordStart);
    int DecodeDirectory(const char* archivePath);

    Interaction& interaction;
    bool hasOutputDir;
    std::string outputDir;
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
};
