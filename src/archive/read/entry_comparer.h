// The consumer that compares each entry with the file of its name below the
// output directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "archive/disk/disk_consumer.h"
#include "archive/report/message_parts.h"
#include "codec/owned_array.h"

class Interaction;

class EntryComparer : public DiskConsumer {
  public:
    EntryComparer(Interaction& interaction, const std::string& outputDir, int32_t fileCount,
                  int32_t dataSize);
    ~EntryComparer() override { Abandon(); }
    // The size and the time are compared at Start, the content piece by
    // piece; a difference asks at Finish whether to go on (done when the
    // user does), so that a damaged entry asks nothing.
    Result Start(const DecodedEntry& entry) override;
    Result Piece(const uint8_t* bytes, int32_t count) override;
    Result Finish(const DecodedEntry& entry) override;
    void Abandon() override;
    bool Compares() const override { return true; }

    // Whether an entry differed from its file.
    bool different = false;
    // Off, a difference is only noted in differing and the compare goes on:
    // for callers that report the differences at the end, asking nobody.
    bool askOnDifference = true;
    // The names of the entries that differ from their files or have none.
    std::vector<std::string> differing;

  private:
    // The entry at hand: its full name, the open file while its content is
    // compared, the bytes compared so far, and the difference found.
    DecodedEntry current;
    std::string full;
    FILE* file = nullptr;
    int32_t compared = 0;
    OwnedArray<uint8_t> contents;
    std::optional<Message> question;
};
