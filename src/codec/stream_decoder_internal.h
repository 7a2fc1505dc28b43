// What a StreamDecoder holds: the history of the current segment, its output
// area and the symbol reader.
#pragma once

#include <cstdint>

#include "codec/bit_input_internal.h"
#include "codec/byte_source.h"
#include "codec/owned_array.h"
#include "codec/segment_history.h"
#include "codec/stream_decoder.h"
#include "codec/stream_format.h"
#include "codec/symbol_reader_internal.h"

struct StreamDecoder::State {
    State(ByteSource& source, bool fullUpdate, bool largeMode);
    // Keeps its slot table for the next decoder of its mode.
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void Reset(uint8_t* area, int32_t size);
    DecodeStatus DecodeUntil(int32_t target);
    void Slide(uint32_t keep);

    // A registered run: where it starts in the area and how long it is. The
    // slots of context c fill in order and then wrap, so the number of its
    // registrations in the segment tells both the next slot (that number
    // modulo D) and which slots are in use (all once it reaches D, else those
    // below it); a reset need not touch the slots themselves.
    struct SlotEntry {
        uint32_t position;
        uint32_t length;
    };

    DecodeStatus DecodeFirstStep(BitWindow& at);
    template <uint32_t d, bool inner>
    DecodeStatus DecodeSteps(BitWindow& at, uint32_t goal);
    void RegisterInner(uint32_t start, uint32_t length);
    template <uint32_t d, bool inner>
    DecodeStatus DecodeWindowed(BitWindow& at, uint32_t goal);
    template <bool inner>
    DecodeStatus GoOnCopying();
    void RegisterArrived();

    uint32_t registrations[kContextCount];
    OwnedArray<SlotEntry> slots;
    uint8_t* area = nullptr;
    uint32_t size = 0;
    uint32_t produced = 0;
    // With a window: the area holds the segment's bytes from base on, at
    // most windowSize of them; the older ones come from history.
    SegmentHistory* history = nullptr;
    uint32_t base = 0;
    uint32_t windowSize = 0;
    // The copy of the current step, as far as it is not done yet: where its
    // next byte comes from, how many are left, where the step ends and the
    // next inner position to register.
    uint32_t copyFrom = 0;
    uint32_t copyLeft = 0;
    uint32_t stepEnd = 0;
    uint32_t innerNext = 0;
    // Context bytes whose ring has not wrapped yet: inner positions of a copy
    // can be registered only for them.
    uint32_t openRings = 0;
    SymbolReader reader;
    bool fullUpdate;
    uint32_t slotCount;
    bool ready = false;
};
