#include "codec/stream_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "codec/stream_format.h"

namespace {

constexpr uint32_t kPairCount = kContextCount * 256;

// How many of the first limit bytes at a and b agree. a lies before b and
// the two may overlap: only bytes below b + limit are read.
uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t limit) {
    uint32_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        const uint64_t diff = x ^ y;
        if (diff != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                return n + static_cast<uint32_t>(std::countr_zero(diff)) / 8;
            } else {
                return n + static_cast<uint32_t>(std::countl_zero(diff)) / 8;
            }
        }
        n += 8;
    }
    while (n < limit && a[n] == b[n]) {
        ++n;
    }
    return n;
}

}  // namespace

StreamEncoder::StreamEncoder(ByteSink& sink, bool fullUpdate, bool largeMode)
    : slotCount(static_cast<uint16_t>(SlotCount(largeMode))),
      writer(sink, largeMode),
      fullUpdate(fullUpdate) {
    const uint32_t slots = kContextCount * slotCount;
    ready = slotPositions.Allocate(slots) && slotLengths.Allocate(slots) &&
            pairHead.Allocate(kPairCount) && slotNext.Allocate(slots) && slotPrev.Allocate(slots) &&
            writer.Ready();
    if (!ready) {
        return;
    }
    // Every slot empty once, so that a reset only needs to empty the slots
    // that the segment before it has written.
    std::fill_n(slotPositions.Data(), slots, 0u);
    std::fill_n(slotLengths.Data(), slots, 0u);
    std::fill_n(pairHead.Data(), kPairCount, int16_t{-1});
    std::fill_n(slotNext.Data(), slots, int16_t{-1});
    std::fill_n(slotPrev.Data(), slots, int16_t{-1});
    std::fill_n(nextSlot, kContextCount, uint16_t{0});
    std::fill_n(filledSlots, kContextCount, uint16_t{0});
}

// The slots of a context are written from index 0 upward and never emptied
// within a segment, so the written ones are exactly 0 ... filledSlots - 1.
void StreamEncoder::Reset(const uint8_t* area, int32_t size) {
    for (uint32_t c = 0; c < kContextCount; ++c) {
        const uint32_t filled = filledSlots[c];
        if (filled == 0) {
            continue;
        }
        const uint32_t row = c * slotCount;
        std::fill_n(slotPositions.Data() + row, filled, 0u);
        std::fill_n(slotLengths.Data() + row, filled, 0u);
        std::fill_n(slotNext.Data() + row, filled, int16_t{-1});
        std::fill_n(slotPrev.Data() + row, filled, int16_t{-1});
        std::fill_n(pairHead.Data() + c * 256, 256, int16_t{-1});
        nextSlot[c] = 0;
        filledSlots[c] = 0;
    }
    input = area;
    inputSize = size;
    coded = 0;
    contextPosition = 0;
}

void StreamEncoder::EncodeUntil(int32_t target) {
    if (target > inputSize) {
        target = inputSize;
    }
    while (coded < target) {
        CodeStep();
    }
}

StreamEncoder::SlotView StreamEncoder::Slot(uint8_t context, uint32_t index) const {
    const uint32_t i = context * slotCount + index;
    return SlotView{slotPositions[i] == 0, slotPositions[i], slotLengths[i]};
}

void StreamEncoder::CodeStep() {
    const uint32_t p = static_cast<uint32_t>(coded);
    const uint32_t c = input[contextPosition];
    const uint32_t row = c * slotCount;
    const uint32_t r = nextSlot[c];

    // The longest match among the slots of c whose run starts with input[p];
    // the first one in chain order wins among equally long ones.
    uint32_t best = 0;
    uint32_t bestSlot = 0;
    if (p > 0 && filledSlots[c] > 0) {
        const uint32_t limit = static_cast<uint32_t>(inputSize) - p;
        const uint8_t* here = input + p;
        const uint32_t* positions = slotPositions.Data() + row;
        const int16_t* next = slotNext.Data() + row;
        for (int32_t s = pairHead[c * 256 + *here]; s >= 0; s = next[s]) {
            const uint8_t* there = input + positions[s];
            if (there[best] != here[best]) {
                continue;
            }
            const uint32_t length = MatchLength(there, here, limit);
            if (length > best) {
                best = length;
                bestSlot = static_cast<uint32_t>(s);
                if (best >= limit) {
                    break;
                }
            }
        }
    }

    uint32_t stepLength = 1;
    if (best < kMinCopyLength) {
        writer.PutMainSymbol(LiteralSymbol(slotCount, input[p]));
    } else {
        stepLength = best;
        const uint32_t offset = (bestSlot + slotCount - r) & (slotCount - 1u);
        if (slotLengths[row + bestSlot] == best) {
            // The used entry leaves the ring and the oldest one survives in
            // its place, as the decoder does.
            if (slotPositions[row + r] != 0) {
                MoveSlot(row, bestSlot, r);
            }
            writer.PutMainSymbol(SlotLengthCopySymbol(slotCount, offset));
        } else {
            writer.PutMainSymbol(CodedLengthCopySymbol(offset));
            writer.PutLengthValue(best - kMinCopyLength);
        }
    }
    coded = static_cast<int32_t>(p + stepLength);

    // A literal registers the length its search found (0 or 1): never the
    // length of a later copy, so it never turns into a slot-length copy.
    const int32_t last = coded - 1;
    if (last > contextPosition) {
        Register(contextPosition, best);
        ++contextPosition;
        if (!fullUpdate) {
            contextPosition = last;
            return;
        }
        uint32_t remaining = best - 1;
        for (; contextPosition < last; ++contextPosition, --remaining) {
            const uint32_t inner = input[contextPosition];
            if (filledSlots[inner] < nextSlot[inner] + 1u) {
                Register(contextPosition, remaining);
            }
        }
    }
}

// The run that starts at x + 1 goes into the next slot of context input[x].
void StreamEncoder::Register(int32_t x, uint32_t length) {
    const uint32_t c = input[x];
    const uint32_t r = nextSlot[c];
    const uint32_t i = c * slotCount + r;
    Unlink(c, r);
    Link(c, r, input[x + 1]);
    slotPositions[i] = static_cast<uint32_t>(x + 1);
    slotLengths[i] = length;
    const uint32_t advanced = r + 1;
    if (filledSlots[c] < advanced) {
        filledSlots[c] = static_cast<uint16_t>(advanced);
    }
    nextSlot[c] = static_cast<uint16_t>(advanced & (slotCount - 1u));
}

// Slot to takes over the entry of slot from, and heads the chain of its new
// first byte.
void StreamEncoder::MoveSlot(uint32_t row, uint32_t to, uint32_t from) {
    const uint32_t c = row / slotCount;
    Unlink(c, to);
    Link(c, to, input[slotPositions[row + from]]);
    slotPositions[row + to] = slotPositions[row + from];
    slotLengths[row + to] = slotLengths[row + from];
}

// Needs the slot's old position: its first byte names the chain it is in.
void StreamEncoder::Unlink(uint32_t context, uint32_t slot) {
    const uint32_t row = context * slotCount;
    const uint32_t position = slotPositions[row + slot];
    if (position == 0) {
        return;
    }
    const int16_t n = slotNext[row + slot];
    const int16_t v = slotPrev[row + slot];
    if (n >= 0) {
        slotPrev[row + n] = v;
    }
    if (v >= 0) {
        slotNext[row + v] = n;
    } else {
        pairHead[context * 256 + input[position]] = n;
    }
}

void StreamEncoder::Link(uint32_t context, uint32_t slot, uint8_t byte) {
    const uint32_t row = context * slotCount;
    int16_t& head = pairHead[context * 256 + byte];
    const int16_t h = head;
    slotNext[row + slot] = h;
    slotPrev[row + slot] = -1;
    head = static_cast<int16_t>(slot);
    if (h >= 0) {
        slotPrev[row + h] = static_cast<int16_t>(slot);
    }
}
