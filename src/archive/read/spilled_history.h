// The bytes of a segment that left the decoder's window, kept in a private
// temporary file until the segment is done, so that copies that reach back
// beyond the window find them. The file is made when the first bytes come
// and removed with the history.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "codec/segment_history.h"

class Interaction;

class SpilledHistory : public SegmentHistory {
  public:
    explicit SpilledHistory(Interaction& interaction) : interaction(interaction) {}
    ~SpilledHistory() override;
    SpilledHistory(const SpilledHistory&) = delete;
    SpilledHistory& operator=(const SpilledHistory&) = delete;

    // A new segment: what was kept goes.
    void Restart() { kept = 0; }
    // The next count bytes of the segment; false after a warning when they
    // cannot be kept.
    bool Append(const uint8_t* bytes, uint32_t count);
    bool ReadBack(uint32_t position, uint8_t* buffer, uint32_t count) override;

  private:
    bool Create();

    Interaction& interaction;
    std::string path;
    FILE* file = nullptr;
    uint32_t kept = 0;  // the segment's bytes in the file, from its start
};
