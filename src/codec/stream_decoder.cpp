#include "codec/stream_decoder.h"

#include <algorithm>
#include <cstring>

#include "codec/stream_format.h"

namespace {

// Appends n bytes at dst, each taken from src plus the bytes copied so far,
// as if one byte at a time: when src lies fewer than n bytes back, the copy
// repeats the bytes it has just written. Nothing beyond dst + n is touched.
void CopyForward(uint8_t* dst, const uint8_t* src, uint32_t n) {
    size_t distance = static_cast<size_t>(dst - src);
    if (distance >= n) {
        if (n >= 8 && n <= 16) {
            uint64_t head;
            uint64_t tail;
            std::memcpy(&head, src, 8);
            std::memcpy(&tail, src + n - 8, 8);
            std::memcpy(dst, &head, 8);
            std::memcpy(dst + n - 8, &tail, 8);
        } else if (n >= 4 && n < 8) {
            uint32_t head;
            uint32_t tail;
            std::memcpy(&head, src, 4);
            std::memcpy(&tail, src + n - 4, 4);
            std::memcpy(dst, &head, 4);
            std::memcpy(dst + n - 4, &tail, 4);
        } else if (n < 4) {
            for (uint32_t j = 0; j < n; ++j) {
                dst[j] = src[j];
            }
        } else {
            std::memcpy(dst, src, n);
        }
        return;
    }
    if (distance == 1) {
        std::memset(dst, *src, n);
        return;
    }
    if (n <= 16) {
        for (uint32_t j = 0; j < n; ++j) {
            dst[j] = src[j];
        }
        return;
    }
    // The bytes from src on repeat with period distance; each piece doubles
    // the repeated stretch and never overlaps the bytes it reads.
    while (n > 0) {
        size_t piece = std::min(static_cast<size_t>(n), static_cast<size_t>(dst - src));
        std::memcpy(dst, src, piece);
        dst += piece;
        n -= static_cast<uint32_t>(piece);
    }
}

}  // namespace

StreamDecoder::StreamDecoder(ByteSource& source, bool fullUpdate, bool largeMode)
    : reader(source, largeMode), fullUpdate(fullUpdate), slotCount(SlotCount(largeMode)) {
    std::fill(nextSlot, nextSlot + kContextCount, 0);
    std::fill(filledSlots, filledSlots + kContextCount, 0);
    ready = reader.Ready() && slots.Allocate(kContextCount * slotCount);
}

uint32_t StreamDecoder::TableBytes(bool largeMode) {
    return kContextCount * SlotCount(largeMode) * static_cast<uint32_t>(sizeof(SlotEntry));
}

void StreamDecoder::Reset(uint8_t* newArea, int32_t newSize) {
    area = newArea;
    size = newArea == nullptr || newSize < 0 ? 0 : static_cast<uint32_t>(newSize);
    produced = 0;
    openRings = kContextCount;
    std::fill(nextSlot, nextSlot + kContextCount, 0);
    std::fill(filledSlots, filledSlots + kContextCount, 0);
}

StreamDecoder::SlotView StreamDecoder::Slot(uint8_t context, uint32_t index) const {
    if (!ready || index >= filledSlots[context]) {
        return SlotView{true, 0, 0};
    }
    const SlotEntry& entry = slots[context * slotCount + index];
    return SlotView{false, entry.position, entry.length};
}

// Registers the step of length bytes that began at start (above 0) in the
// ring of the byte before it.
void StreamDecoder::Register(uint32_t start, uint32_t length) {
    uint8_t context = area[start - 1];
    uint32_t r = nextSlot[context];
    slots[context * slotCount + r] = SlotEntry{start, length};
    ++r;
    if (filledSlots[context] < r) {
        filledSlots[context] = static_cast<uint16_t>(r);
        if (r == slotCount) {
            --openRings;
        }
    }
    nextSlot[context] = static_cast<uint16_t>(r == slotCount ? 0 : r);
    if (fullUpdate && length > 1) {
        RegisterInner(start, length);
    }
}

// With fullUpdate, every later position of a step is registered too, but
// only in rings that have never wrapped.
void StreamDecoder::RegisterInner(uint32_t start, uint32_t length) {
    uint32_t end = start + length;
    for (uint32_t q = start + 1; q < end && openRings > 0; ++q) {
        uint8_t context = area[q - 1];
        uint32_t r = nextSlot[context];
        if (filledSlots[context] > r) {
            continue;
        }
        slots[context * slotCount + r] = SlotEntry{q, end - q};
        ++r;
        filledSlots[context] = static_cast<uint16_t>(r);
        if (r == slotCount) {
            --openRings;
            r = 0;
        }
        nextSlot[context] = static_cast<uint16_t>(r);
    }
}

DecodeStatus StreamDecoder::DecodeUntil(int32_t target) {
    if (!ready || reader.Truncated()) {
        return DecodeStatus::BadReference;
    }
    const uint32_t goal = target <= 0 ? 0 : std::min(static_cast<uint32_t>(target), size);
    const uint32_t d = slotCount;
    while (produced < goal) {
        uint32_t s = reader.ReadMainSymbol();
        if (s >= 2 * d) {
            area[produced] = static_cast<uint8_t>(s - 2 * d);
            if (produced > 0) {
                Register(produced, 1);
            }
            ++produced;
            continue;
        }

        // A copy. Its length may be up to 2^32 + 1, so it is held in 64 bits
        // until it has been checked against the room left.
        uint64_t length = s < d ? uint64_t{reader.ReadLengthValue()} + kMinCopyLength : 0;
        if (produced == 0) {
            // Every slot is empty at the start of a segment.
            return length > size ? DecodeStatus::AreaExceeded : DecodeStatus::BadReference;
        }
        uint8_t context = area[produced - 1];
        uint32_t r = nextSlot[context];
        uint32_t filled = filledSlots[context];
        SlotEntry* ring = &slots[context * d];
        uint32_t chosen = r + (s < d ? s : s - d);
        if (chosen >= d) {
            chosen -= d;
        }
        uint32_t from;
        if (s < d) {
            if (produced + length > size) {
                return DecodeStatus::AreaExceeded;
            }
            if (chosen >= filled) {
                return DecodeStatus::BadReference;
            }
            from = ring[chosen].position;
        } else {
            if (chosen >= filled) {
                return DecodeStatus::BadReference;  // an empty slot has length 0
            }
            // The used entry leaves the ring; the oldest one takes its place
            // until the registration below overwrites the oldest.
            SlotEntry used = ring[chosen];
            if (r < filled) {
                ring[chosen] = ring[r];
            }
            length = used.length;
            from = used.position;
            if (produced + length > size) {
                return DecodeStatus::AreaExceeded;
            }
        }
        if (from >= produced) {
            return DecodeStatus::BadReference;
        }
        CopyForward(area + produced, area + from, static_cast<uint32_t>(length));
        Register(produced, static_cast<uint32_t>(length));
        produced += static_cast<uint32_t>(length);
    }
    if (reader.BadCode() || reader.Truncated()) {
        return DecodeStatus::BadReference;
    }
    return DecodeStatus::Ok;
}
