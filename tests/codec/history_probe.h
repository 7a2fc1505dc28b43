// The tests' view of the history of the stream decoder and encoder: one ring
// of slots per context byte. Both classes name HistoryProbe a friend, so that
// their public interface carries nothing for the tests alone.
#pragma once

#include <algorithm>
#include <cstdint>

#include "codec/slot_history_internal.h"
#include "codec/stream_decoder_internal.h"
#include "codec/stream_encoder_internal.h"

struct HistoryProbe {
    // One slot of a ring, the same in the encoder and the decoder.
    struct SlotView {
        bool empty;
        uint32_t position;
        uint32_t length;
    };

    // Slot index of context's ring; empty when the slot is not in use in the
    // current segment, or the decoder is not Ready.
    static SlotView Slot(const StreamDecoder& decoder, uint8_t context, uint32_t index) {
        if (!decoder.Ready() || index >= FilledSlots(decoder, context)) {
            return SlotView{true, 0, 0};
        }
        const StreamDecoder::State& state = *decoder.state;
        const StreamDecoder::State::SlotEntry& entry =
            state.slots[context * state.slotCount + index];
        return SlotView{false, entry.position, entry.length};
    }
    // The slot that context's next registration takes.
    static uint16_t NextSlot(const StreamDecoder& decoder, uint8_t context) {
        const StreamDecoder::State& state = *decoder.state;
        return static_cast<uint16_t>(state.registrations[context] & (state.slotCount - 1));
    }
    // How many slots of context's ring are in use: slots 0 up to this one.
    static uint16_t FilledSlots(const StreamDecoder& decoder, uint8_t context) {
        const StreamDecoder::State& state = *decoder.state;
        return static_cast<uint16_t>(std::min(state.registrations[context], state.slotCount));
    }

    // The same for the encoder's history of the current segment.
    static SlotView Slot(const StreamEncoder& encoder, uint8_t context, uint32_t index) {
        if (index >= FilledSlots(encoder, context)) {
            return SlotView{true, 0, 0};
        }
        const SlotHistory& history = encoder.state->history;
        const SlotHistory::SlotRecord& slot = history.slots[context * history.slotCount + index];
        return SlotView{false, slot.position, slot.length};
    }
    static uint16_t NextSlot(const StreamEncoder& encoder, uint8_t context) {
        const SlotHistory& history = encoder.state->history;
        return static_cast<uint16_t>(history.registrations[context] & (history.slotCount - 1u));
    }
    static uint16_t FilledSlots(const StreamEncoder& encoder, uint8_t context) {
        const SlotHistory& history = encoder.state->history;
        return static_cast<uint16_t>(
            std::min<uint32_t>(history.registrations[context], history.slotCount));
    }
};
