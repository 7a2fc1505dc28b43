// The consumer that compares each entry with the file of its name below the
// output directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/disk/disk_consumer.h"

class Interaction;

class EntryComparer : public DiskConsumer {
  public:
    EntryComparer(Interaction& interaction, const std::string& outputDir, int32_t fileCount,
                  int32_t dataSize);
    // A difference asks whether to go on: Done when the user does.
    Result Take(const DecodedEntry& entry) override;
    bool Compares() const override { return true; }

    // Whether an entry differed from its file.
    bool different = false;
    // Off, a difference is only noted in differing and the compare goes on:
    // for callers that report the differences at the end, asking nobody.
    bool askOnDifference = true;
    // The names of the entries that differ from their files or have none.
    std::vector<std::string> differing;
};
