#include "archive/disk/disk_consumer.h"

#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"

DiskConsumer::DiskConsumer(Interaction& interaction, const std::string& outputDir,
                           int32_t fileCount, int32_t dataSize, MessageId directoryStatus,
                           MessageId fileStatus)
    : interaction(interaction),
      outputDir(outputDir),
      fileCount(fileCount),
      dataSize(dataSize),
      directoryStatus(directoryStatus),
      fileStatus(fileStatus) {}

void DiskConsumer::Begin() {
    if (fileCount <= 1) return;
    interaction.ShowStatus(
        {.id = directoryStatus, .paths = {outputDir}, .numbers = {fileCount, dataSize}});
}

void DiskConsumer::ShowFileStatus(const DecodedEntry& entry) {
    EntryStatus(interaction, fileStatus, entry.index, fileCount, entry.name, entry.size);
}
