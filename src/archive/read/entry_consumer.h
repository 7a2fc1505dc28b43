// What is done with each entry the reader decodes: written to disk, compared
// with the disk, or nothing at all.
#pragma once

#include <cstdint>

#include "archive/report/result.h"

// One decoded entry, valid while the consumer takes it.
struct DecodedEntry {
    int32_t index = 0;
    const char* name = nullptr;  // "\" as the only separator
    int32_t time = 0;            // seconds since 1970-01-01 UTC
    const uint8_t* data = nullptr;
    int32_t size = 0;
    int percent = 0;  // where the lower bar stands once the entry is taken
};

class EntryConsumer {
  public:
    virtual ~EntryConsumer() = default;
    // Called once, when the progress display stands and before any entry.
    virtual void Begin() {}
    // Done goes on with the next entry; failed stops at the user's answer or
    // a failure already reported.
    virtual Result Take(const DecodedEntry& entry) = 0;
    // Whether damage is reported in the words of a compare.
    virtual bool Compares() const { return false; }
};
