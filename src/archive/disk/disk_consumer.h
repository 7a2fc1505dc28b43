// What the two consumers that work on the files below the output directory
// share: where those files are, and the status lines they show.
#pragma once

#include <cstdint>
#include <string>

#include "archive/read/entry_consumer.h"
#include "archive/report/messages.h"

class Interaction;

class DiskConsumer : public EntryConsumer {
  public:
    // The directory's status line, when there is more than one file.
    void Begin() override;

  protected:
    // outputDir ends with "\" or is empty; fileCount and dataSize are the
    // archive's, for the status lines. directoryStatus takes the directory,
    // the count and the size; fileStatus the entry's number, the count, its
    // name and its size.
    DiskConsumer(Interaction& interaction, const std::string& outputDir, int32_t fileCount,
                 int32_t dataSize, MessageId directoryStatus, MessageId fileStatus);
    void ShowFileStatus(const DecodedEntry& entry);

    Interaction& interaction;
    const std::string outputDir;
    const int32_t fileCount;

  private:
    const int32_t dataSize;
    const MessageId directoryStatus;
    const MessageId fileStatus;
};
