// The bytes of a segment that left the decoder's window, kept in a spill
// file of the run's own until the segment is done, so that copies that reach
// back beyond the window find them. Decoded bytes of a protected archive
// are in it: no other process can open it, and it is gone with the history
// (also when the process dies).
#pragma once

#include <cstdint>

#include "codec/segment_history.h"
#include "util/spill_file.h"

class Interaction;

class SpilledHistory : public SegmentHistory {
  public:
    explicit SpilledHistory(Interaction& interaction) : interaction(interaction) {}

    // A new segment: what was kept goes.
    void Restart() { spill.DropFrom(0); }
    // The next count bytes of the segment; false after a warning when they
    // cannot be kept.
    bool Append(const uint8_t* bytes, uint32_t count);
    bool ReadBack(uint32_t position, uint8_t* buffer, uint32_t count) override;

  private:
    Interaction& interaction;
    SpillFile spill;
};
