/*
 * Tests an archive by running the reader's entry decoding into a consumer that accepts everything
 * and stores nothing. The verdict is therefore whatever DecodeEntries returns, while the
 * consumer's one visible effect is a status line per finished entry.
 */
#include "archive/read/test_run.h"

#include "archive/read/archive_reader.h"
#include "archive/read/entry_consumer.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"

namespace {

class Discard : public EntryConsumer {
  public:
    Discard(Interaction& interaction, int32_t fileCount)
        : interaction(interaction), fileCount(fileCount) {}
    Result Start(const DecodedEntry&) override { return Result::done; }
    Result Piece(const uint8_t*, int32_t) override { return Result::done; }
    // Tells the decoding that no bytes are looked at here, which lets a segment handed over with
    // its CRC-32s come without data.
    bool TakesBytes() const override { return false; }
    // Named once verified.
    Result Finish(const DecodedEntry& entry) override {
        EntryStatus(interaction, MessageId::TestFileStatus, entry.index, fileCount, entry.name,
                    entry.size);
        return Result::done;
    }

  private:
    Interaction& interaction;
    const int32_t fileCount;
};

}  // namespace

Result TestOpenedArchive(ArchiveReader& reader, const char* archivePath) {
    // The file count is fixed at this point, so the archive must already be open.
    Discard nothing(reader.User(), reader.FileCount());
    return reader.DecodeEntries(archivePath, nothing);
}

Result TestArchive(ArchiveReader& reader, const char* archivePath) {
    if (reader.Open(archivePath) != Result::done) return Result::failed;
    return TestOpenedArchive(reader, archivePath);
}
