// The tests' view of the history of the stream decoder and encoder: one ring
// of slots per context byte. Both classes name HistoryProbe a friend, so that
// their public interface carries nothing for the tests alone.
#pragma once

#include <algorithm>
#include <cstdint>

#include "codec/stream_decoder.h"
#include "codec/stream_encoder.h"

struct HistoryProbe {
    // One slot of a ring. The encoder holds it as the decoder does, except
    // for the length registered with a literal: the length its search found
    // (0 or 1) in the encoder, 1 in the decoder.
    struct SlotView {
        bool empty;
        uint32_t position;
        uint32_t length;
    };

    // Slot index of context's ring; empty when the slot is not in use in the
    // current segment, or the decoder is not Ready.
    static SlotView Slot(const StreamDecoder& decoder, uint8_t context, uint32_t index) {
        if (!decoder.ready || index >= FilledSlots(decoder, context)) {
            return SlotView{true, 0, 0};
        }
        const StreamDecoder::SlotEntry& entry = decoder.slots[context * decoder.slotCount + index];
        return SlotView{false, entry.position, entry.length};
    }
    // The slot that context's next registration takes.
    static uint16_t NextSlot(const StreamDecoder& decoder, uint8_t context) {
        return static_cast<uint16_t>(decoder.registrations[context] & (decoder.slotCount - 1));
    }
    // How many slots of context's ring are in use: slots 0 up to this one.
    static uint16_t FilledSlots(const StreamDecoder& decoder, uint8_t context) {
        return static_cast<uint16_t>(std::min(decoder.registrations[context], decoder.slotCount));
    }

    // The same for the encoder's history of the current segment.
    static SlotView Slot(const StreamEncoder& encoder, uint8_t context, uint32_t index) {
        if (index >= FilledSlots(encoder, context)) {
            return SlotView{true, 0, 0};
        }
        const StreamEncoder::SlotRecord& slot = encoder.slots[context * encoder.slotCount + index];
        return SlotView{false, slot.position, slot.length};
    }
    static uint16_t NextSlot(const StreamEncoder& encoder, uint8_t context) {
        return static_cast<uint16_t>(encoder.registrations[context] & (encoder.slotCount - 1u));
    }
    static uint16_t FilledSlots(const StreamEncoder& encoder, uint8_t context) {
        return static_cast<uint16_t>(
            std::min<uint32_t>(encoder.registrations[context], encoder.slotCount));
    }
};
