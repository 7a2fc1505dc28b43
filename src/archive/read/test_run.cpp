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
    EntryResult Take(const DecodedEntry& entry) override {
        EntryStatus(interaction, MessageId::TestFileStatus, entry.index, fileCount, entry.name,
                    entry.size);
        return EntryResult::Done;
    }

  private:
    Interaction& interaction;
    const int32_t fileCount;
};

}  // namespace

int TestOpenedArchive(ArchiveReader& reader, const char* archivePath) {
    Discard nothing(reader.User(), reader.FileCount());
    return reader.DecodeEntries(archivePath, nothing);
}

int TestArchive(ArchiveReader& reader, const char* archivePath) {
    if (int opened = reader.Open(archivePath)) return opened;
    return TestOpenedArchive(reader, archivePath);
}
