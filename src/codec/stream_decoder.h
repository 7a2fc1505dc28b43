// Turns the compressed stream back into bytes, one segment at a time, into
// output areas that the caller owns.
#pragma once

#include <cstdint>

#include "codec/byte_source.h"
#include "codec/owned_array.h"
#include "codec/symbol_reader_internal.h"

struct HistoryProbe;

// How a DecodeUntil call ended.
enum class DecodeStatus : int32_t {
    Ok = 0,            // the target was reached
    AreaExceeded = 1,  // a copy would have written past the end of the area
    BadReference = 2,  // a copy named an empty slot or a place not yet written
    Truncated = 3,     // the stream ended before the bits the steps needed
    BadCode = 4,       // bits matched no code of the header
    NoMemory = 5,      // the decoder's tables could not be allocated
};

class StreamDecoder {
  public:
    // Reads the code-length header from source, which must stand at the
    // first byte of the stream and outlive the decoder.
    StreamDecoder(ByteSource& source, bool fullUpdate, bool largeMode);
    // Keeps its slot table for the next decoder of its mode.
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // False when the tables could not be allocated; every DecodeUntil then
    // reports NoMemory.
    bool Ready() const { return ready; }

    // Starts a segment of size bytes, decoded into area, with an empty
    // history. The bit position goes on where the last segment ended.
    void Reset(uint8_t* area, int32_t size);

    // Decodes whole steps until at least target bytes of the segment exist
    // (at most the segment's size). May be called again with growing targets.
    DecodeStatus DecodeUntil(int32_t target);

    // Bytes of the segment produced so far: the start of the area. Up to 15
    // bytes after them may have been written already, with bytes of no
    // meaning that the next steps write again.
    int32_t Produced() const { return static_cast<int32_t>(produced); }

    // Bytes the decoder's tables take in the given mode.
    static uint32_t TableBytes(bool largeMode);

  private:
    // The tests read the history through it (tests/codec/history_probe.h).
    friend struct HistoryProbe;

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

    uint32_t registrations[kContextCount];
    OwnedArray<SlotEntry> slots;
    uint8_t* area = nullptr;
    uint32_t size = 0;
    uint32_t produced = 0;
    // Context bytes whose ring has not wrapped yet: inner positions of a copy
    // can be registered only for them.
    uint32_t openRings = 0;
    SymbolReader reader;
    bool fullUpdate;
    uint32_t slotCount;
    bool ready = false;
};
