#include "archive/disk_consumer.h"

#include "archive/interaction.h"
#include "util/number_format.h"
#include "util/printable_name.h"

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
    if (fileCount <= 1) return;
    interaction.ShowStatus(FormatText(directoryStatus, PrintableName(outputDir).c_str(),
                                      Thousands(fileCount).c_str(), Thousands(dataSize).c_str())
                               .c_str());
}

void DiskConsumer::ShowFileStatus(const DecodedEntry& entry) {
    interaction.ShowStatus(FormatText(fileStatus, entry.index + 1, fileCount,
                                      PrintableName(entry.name).c_str(),
                                      Thousands(entry.size).c_str())
                               .c_str());
}
