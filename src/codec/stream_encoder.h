// Turns bytes into the compressed stream, segment by segment. For every
// position it finds the longest earlier match among the slots of the context
// byte, chooses a literal, a coded-length copy or a slot-length copy, and
// keeps the history exactly as the decoder will rebuild it. The caller owns
// the input of a segment and keeps it unchanged until the segment is coded.
#pragma once

#include <cstdint>

#include "codec/byte_sink.h"
#include "codec/owned_array.h"
#include "codec/symbol_writer.h"

class StreamEncoder {
  public:
    // One slot of the history, as the decoder holds it except for the length
    // registered with a literal (0 or 1 here).
    struct SlotView {
        bool empty;
        uint32_t position;
        uint32_t length;
    };

    StreamEncoder(ByteSink& sink, bool fullUpdate, bool largeMode);
    // Releases the tables; the writer then sends the last bytes of the stream.
    ~StreamEncoder() = default;
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    // False when a table could not be allocated; nothing may be coded then.
    bool Ready() const { return ready; }

    // Starts a segment over size bytes at input, with an empty history.
    void Reset(const uint8_t* input, int32_t size);
    // Codes whole steps until at least target bytes of the segment are coded.
    void EncodeUntil(int32_t target);
    // Writes the code tables and every stored symbol. True when the stream
    // cannot be coded because a code length would reach 32 bits.
    bool Finish() { return writer.Finish(); }

    // The history of the current segment, for inspection.
    SlotView Slot(uint8_t context, uint32_t index) const;
    uint16_t NextSlot(uint8_t context) const { return nextSlot[context]; }
    uint16_t FilledSlots(uint8_t context) const { return filledSlots[context]; }
    const SymbolWriter& Writer() const { return writer; }

  private:
    void CodeStep();
    void Register(int32_t x, uint32_t length);
    void MoveSlot(uint32_t row, uint32_t to, uint32_t from);
    void Unlink(uint32_t context, uint32_t slot);
    void Link(uint32_t context, uint32_t slot, uint8_t byte);

    // Slot positions are indexes into the input; 0 marks an empty slot, since
    // no registered run can start at the first byte of a segment.
    uint16_t slotCount;
    uint16_t nextSlot[256];
    uint16_t filledSlots[256];
    OwnedArray<uint32_t> slotPositions;
    OwnedArray<uint32_t> slotLengths;
    const uint8_t* input = nullptr;
    int32_t inputSize = 0;
    int32_t coded = 0;
    int32_t contextPosition = 0;
    SymbolWriter writer;
    // Per pair (context byte, first byte of the run), the most recently
    // written or moved slot of that context whose run starts with that byte;
    // the chains through slotNext and slotPrev hold the rest, so a search only
    // visits slots that can match.
    OwnedArray<int16_t> pairHead;
    OwnedArray<int16_t> slotNext;
    OwnedArray<int16_t> slotPrev;
    bool fullUpdate;
    bool ready = false;
};
