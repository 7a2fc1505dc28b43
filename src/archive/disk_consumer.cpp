/*
 * Holds what the consumers that work on files on disk share: the output directory, the totals and
 * the status texts, shown for the whole run by Begin and for a single entry by ShowFileStatus.
 */
#include "archive/disk_consumer.h"

#include "archive/interaction.h"
#include "archive/message_parts.h"
#include "util/number_format.h"

DiskConsumer::DiskConsumer(Interaction& interaction, const std::string& outputDir,
                           int32_t fileCount, int32_t dataSize, const char* directoryStatus,
                           const char* fileStatus)
    : interaction(interaction),
      outputDir(outputDir),
      fileCount(fileCount),
      dataSize(dataSize),
      directoryStatus(directoryStatus),
      fileStatus(fileStatus) {}

void DiskConsumer::Begin() {
    // A run of a single entry gets no line for the whole.
    if (fileCount <= 1) return;
    Status(interaction, {directoryStatus,
                         {PathField(outputDir), TextField(Thousands(fileCount)),
                          TextField(Thousands(dataSize))}});
}

void DiskConsumer::ShowFileStatus(const DecodedEntry& entry) {
    EntryStatus(interaction, fileStatus, entry.index, fileCount, entry.name, entry.size);
}
