// The history of one parse of a segment, slot for slot as the decoder rebuilds
// it from that parse's steps, with the chains that let a search visit only the
// slots whose run starts with the byte to be coded. The cost parse keeps two:
// the one of the parse it is making, and the one of the parse before it, where
// it looks ahead.
#pragma once

#include <cstdint>

#include "codec/owned_array.h"
#include "codec/stream_format.h"

class ParseHistory {
  public:
    ParseHistory(bool fullUpdate, bool largeMode);
    ParseHistory(const ParseHistory&) = delete;
    ParseHistory& operator=(const ParseHistory&) = delete;

    // False when a table could not be allocated.
    bool Ready() const { return slots.Data() != nullptr && pairHead.Data() != nullptr; }

    // An empty history over the size bytes at input.
    void Reset(const uint8_t* input, uint32_t size);

    uint32_t SlotCount() const { return slotCount; }
    // How a copy from slot of context names it: its distance from the slot
    // that the next registration of context overwrites.
    uint32_t Offset(uint8_t context, uint32_t slot) const {
        return (slot - registrations[context]) & (slotCount - 1u);
    }

    // Calls visit(slot, run, stored length) for every slot of the context of
    // p whose run starts with the byte at p, in chain order: the most
    // recently written or moved first. run points at the run's first byte.
    template <typename Visit>
    void ForEachRun(uint32_t p, Visit&& visit) const {
        if (p == 0) {
            return;
        }
        const uint32_t c = input[p - 1];
        if (registrations[c] == 0) {
            return;
        }
        const SlotRecord* const row = slots.Data() + c * slotCount;
        for (int32_t s = pairHead[c * 256 + input[p]]; s >= 0; s = row[s].next) {
            // The run of the next slot is far in the input, most likely not
            // in the cache: asked for while this one is tested.
            if (row[s].next >= 0) {
                __builtin_prefetch(input + row[row[s].next].position);
            }
            visit(static_cast<uint32_t>(s), input + row[s].position, row[s].length);
        }
    }

    // The step of length bytes at p, coded as symbol: the move of a
    // slot-length copy, then the registrations, as the decoder makes them.
    // Steps come in order, from the start of the segment.
    void Apply(uint32_t p, uint32_t length, uint32_t symbol);

  private:
    // As in the encoder: the run (start, length) and the chain links.
    struct SlotRecord {
        uint32_t position;
        uint32_t length;
        int16_t next;
        int16_t prev;
    };

    void Register(uint32_t x, uint32_t length);
    void MoveSlot(uint32_t context, uint32_t to, uint32_t from);
    void Unlink(uint32_t context, uint32_t slot);
    void Link(uint32_t context, uint32_t slot, uint8_t byte);

    uint32_t slotCount;
    bool fullUpdate;
    const uint8_t* input = nullptr;
    uint32_t size = 0;
    // Registrations per context byte: the next slot is their number modulo
    // D, and the slots below it (all once it reaches D) are in use.
    uint32_t registrations[kContextCount];
    OwnedArray<SlotRecord> slots;
    // Per pair (context byte, first byte of the run) the head of its chain;
    // row c is valid once context c has a slot in use.
    OwnedArray<int16_t> pairHead;
};
