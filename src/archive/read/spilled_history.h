// The bytes of a segment that left the decoder's window, kept until the
// segment is done, so that copies that reach back beyond the window find
// them: those of the entry a consumer is writing in the file it writes, read
// back from there, all others in a spill file of the run's own. Decoded
// bytes of a protected archive are in it: no other process can open it, and
// it is gone with the history (also when the process dies).
#pragma once

#include <cstdint>

#include "codec/owned_array.h"
#include "codec/segment_history.h"
#include "util/spill_file.h"

class EntryConsumer;
class Interaction;

class SpilledHistory : public SegmentHistory {
  public:
    explicit SpilledHistory(Interaction& interaction) : interaction(interaction) {}

    // A new segment: what was kept goes.
    void Restart();
    // The entry from the segment's position start on is begun by consumer,
    // which reads back what it was given (EntryConsumer::ReadsBack): what
    // of it leaves the window from now on stays with the consumer alone.
    void Hold(EntryConsumer& consumer, uint32_t start);
    // The consumer is about to let go of the entry held: what of it left
    // the window goes to the spill when copies to come may still reach it
    // (needed), else no read may reach it any more. False after a warning
    // when it cannot.
    bool Release(bool needed);
    // The consumer has let go of the entry held, and nothing is decoded
    // after it.
    void Drop() { (void)Release(false); }
    // The next count bytes of the segment leave the window; false after a
    // warning when they cannot be kept.
    bool Append(const uint8_t* bytes, uint32_t count);
    bool ReadBack(uint32_t position, uint8_t* buffer, uint32_t count) override;

  private:
    bool Spill(uint32_t position, const uint8_t* bytes, uint32_t count);
    bool Unreadable();  // after the warning of a failed read

    Interaction& interaction;
    // Holds the segment's bytes at their own positions, except those of the
    // entry held.
    SpillFile spill;
    uint32_t end = 0;  // the bytes that left the window
    EntryConsumer* holder = nullptr;
    uint32_t heldStart = 0;
    // The bytes of an entry let go without a copy: no later read may reach them.
    uint32_t lostStart = 0;
    uint32_t lostEnd = 0;
    OwnedArray<uint8_t> copied;  // the bytes on their way from the holder to the spill
};
