// One fuzz case for the archive reader that keeps the decoded entries in
// memory: the input is written to one archive file, opened, and decoded into
// a consumer that only reads and counts what it is handed, with the silent
// interaction (which answers No and gives an empty password). A broken rule
// ends the process, so that the fuzzer (and the sanitizers) see it:
// - Open and the decoding end with 0 or -1 (nothing cancels), and a failed
//   Open leaves no directory to decode;
// - an archive that opens has sizes that add up to the header's data;
// - the entries come in order, all of them when the decoding succeeds, and
//   the bytes handed out never exceed the header's data.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/read/archive_reader.h"
#include "archive/read/entry_consumer.h"
#include "archive/report/interaction.h"
#include "reader_fuzz_entry.h"
#include "util/crt_files.h"

namespace reader_fuzz {

// Reads every byte it is handed, so that the sanitizers check the buffer.
class CountingConsumer : public EntryConsumer {
  public:
    Result Start(const DecodedEntry& entry) override {
        Require(entry.index == entries, "the entries come in order");
        Require(entry.size >= 0, "no entry has a negative size");
        return Result::done;
    }
    Result Piece(const uint8_t* data, int32_t count) override {
        for (int32_t i = 0; i < count; ++i) checksum += data[i];
        bytes += count;
        return Result::done;
    }
    Result Finish(const DecodedEntry&) override {
        ++entries;
        return Result::done;
    }

    int32_t entries = 0;
    int64_t bytes = 0;
    uint32_t checksum = 0;
};

struct MemoryOutcome {
    Result opened = Result::failed;   // Open's result
    Result decoded = Result::failed;  // the decoding's, or Open's when it failed
    int32_t entries = 0;              // handed to the consumer
};

// archivePath: the one file of the caller's that the case overwrites.
inline MemoryOutcome RunInMemory(const std::string& archivePath, const uint8_t* data, size_t size) {
    FILE* file = FileOpen(archivePath.c_str(), "wb");
    Require(file != nullptr, "the archive can be written");
    Require(std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0,
            "the archive can be written");

    Interaction silent;
    ArchiveReader reader(silent);
    const Result opened = reader.Open(archivePath.c_str());
    Require(opened != Result::cancelled, "Open is never cancelled");
    if (opened == Result::done) {
        const ArchiveDirectory& directory = *reader.Directory();
        int64_t sum = 0;
        for (int32_t i = 0; i < directory.fileCount; ++i) sum += directory.sizes[i];
        Require(sum == reader.DataSize(), "the sizes add up to the header's data");
    }

    // Only an open reader has entries to decode: a failed Open leaves none.
    Require(opened == Result::done || reader.Directory() == nullptr,
            "nothing to decode where Open failed");
    CountingConsumer consumer;
    const Result decoded =
        opened == Result::done ? reader.DecodeEntries(archivePath.c_str(), consumer) : opened;
    Require(decoded != Result::cancelled, "the decoding is never cancelled");
    // (A header refused for its sizes may announce less than nothing.)
    Require(consumer.bytes <= std::max<int64_t>(reader.DataSize(), 0),
            "no more bytes than the header's data");
    Require(decoded != Result::done || consumer.entries == reader.FileCount(),
            "every entry is handed out");
    return {opened, decoded, consumer.entries};
}

}  // namespace reader_fuzz
