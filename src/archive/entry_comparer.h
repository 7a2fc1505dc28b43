// The consumer that compares each entry with the file of its name below the
// output directory.
#pragma once

#include <cstdint>
#include <string>

#include "archive/disk_consumer.h"

class Interaction;

class EntryComparer : public DiskConsumer {
  public:
    EntryComparer(Interaction& interaction, const std::string& outputDir, int32_t fileCount,
                  int32_t dataSize);
    // A difference asks whether to go on: Done when the user does.
    EntryResult Take(const DecodedEntry& entry) override;
    bool Compares() const override { return true; }

    // Whether an entry differed from its file.
    bool different = false;
};
