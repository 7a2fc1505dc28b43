// The consumer that compares each entry with the file of its name below the
// output directory.
#pragma once

#include <cstdint>
#include <string>

#include "archive/entry_consumer.h"

class Interaction;

class EntryComparer : public EntryConsumer {
  public:
    EntryComparer(Interaction& interaction, const std::string& outputDir, int32_t fileCount,
                  int32_t dataSize);
    void Begin() override;
    // A difference asks whether to go on: Done when the user does.
    EntryResult Take(const DecodedEntry& entry) override;
    bool Compares() const override { return true; }

    // Whether an entry differed from its file.
    bool different = false;

  private:
    Interaction& interaction;
    std::string outputDir;
    int32_t fileCount;
    int32_t dataSize;
};
