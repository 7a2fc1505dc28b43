#include "codec/stream_decoder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "codec/stream_decoder_internal.h"
#include "codec/stream_format.h"

namespace {

// The usual copy, of at most 16 bytes from at least as far back as its length
// with 16 bytes of room: 16 bytes at once, whatever its length, all read
// before any is written. The bytes beyond the copy's own belong to later
// steps, which write them again before anything reads them, and saving the
// branches on the length is worth it.
inline void Copy16(uint8_t* dst, const uint8_t* src) {
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, src, 8);
    std::memcpy(&tail, src + 8, 8);
    std::memcpy(dst, &head, 8);
    std::memcpy(dst + 8, &tail, 8);
}

// n bytes to a place that does not overlap them. From 16 to 256 bytes, the
// usual lengths, not a call of the C runtime (whose memcpy under Wine costs
// more per call than glibc's): 16 bytes at a time, the last move ending at the
// nth byte and overlapping the one before.
void CopyApart(uint8_t* dst, const uint8_t* src, size_t n) {
    if (n < 16 || n > 256) {
        std::memcpy(dst, src, n);
        return;
    }
    for (size_t j = 0; j + 16 < n; j += 16) {
        Copy16(dst + j, src + j);
    }
    Copy16(dst + n - 16, src + n - 16);
}

// Appends n bytes at dst, each taken from src plus the bytes copied so far,
// as if one byte at a time: when src lies fewer than n bytes back, the copy
// repeats the bytes it has just written. Writes nothing beyond the n bytes.
// Out of line, so that the decoding loop need not keep registers for it.
[[gnu::noinline]] void CopyForward(uint8_t* dst, const uint8_t* src, uint32_t n) {
    size_t distance = static_cast<size_t>(dst - src);
    if (distance >= n) {
        CopyApart(dst, src, n);  // long, or close to the end of the area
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
        CopyApart(dst, src, piece);
        dst += piece;
        n -= static_cast<uint32_t>(piece);
    }
}

// The slot table of the last decoder of each mode, kept for the next one. A
// host that decodes many small archives would otherwise take a fresh table
// each time, and where the heap maps blocks of this size anew (Wine's does)
// the table faults in page by page: for a small file most of its decoding
// time. The slots need no clearing: a reset only clears the counters.
struct KeptTables {
    std::atomic<void*> table[2] = {nullptr, nullptr};
    ~KeptTables() {
        std::free(table[0].exchange(nullptr));
        std::free(table[1].exchange(nullptr));
    }
};
KeptTables kept;

}  // namespace

StreamDecoder::State::State(ByteSource& source, bool fullUpdate, bool largeMode)
    : reader(source, largeMode), fullUpdate(fullUpdate), slotCount(SlotCount(largeMode)) {
    std::fill(registrations, registrations + kContextCount, 0);
    if (void* table = kept.table[largeMode].exchange(nullptr)) {
        slots.Adopt(static_cast<SlotEntry*>(table));
    } else {
        slots.Allocate(kContextCount * slotCount);
    }
    ready = reader.Ready() && slots.Data() != nullptr;
}

StreamDecoder::State::~State() {
    if (SlotEntry* table = slots.Detach()) {
        std::free(kept.table[slotCount == SlotCount(true)].exchange(table));
    }
}

StreamDecoder::StreamDecoder(ByteSource& source, bool fullUpdate, bool largeMode)
    : state(new (std::nothrow) State(source, fullUpdate, largeMode)) {}

StreamDecoder::~StreamDecoder() = default;

bool StreamDecoder::Ready() const {
    return state != nullptr && state->ready;
}

void StreamDecoder::Reset(uint8_t* area, int32_t size) {
    if (state != nullptr) {
        state->Reset(area, size);
    }
}

DecodeStatus StreamDecoder::DecodeUntil(int32_t target) {
    return state == nullptr ? DecodeStatus::NoMemory : state->DecodeUntil(target);
}

void StreamDecoder::ResetWindowed(uint8_t* window, uint32_t windowSize, int32_t size,
                                  SegmentHistory& history) {
    if (state == nullptr) return;
    state->Reset(window, size);
    state->history = &history;
    state->windowSize = window == nullptr ? 0 : windowSize;
}

uint32_t StreamDecoder::WindowStart() const {
    return state == nullptr ? 0 : state->base;
}

void StreamDecoder::Slide(uint32_t keep) {
    if (state != nullptr) state->Slide(keep);
}

int32_t StreamDecoder::Produced() const {
    return state == nullptr ? 0 : static_cast<int32_t>(state->produced);
}

uint32_t StreamDecoder::TableBytes(bool largeMode) {
    return kContextCount * SlotCount(largeMode) * static_cast<uint32_t>(sizeof(State::SlotEntry));
}

void StreamDecoder::State::Reset(uint8_t* newArea, int32_t newSize) {
    area = newArea;
    size = newArea == nullptr || newSize < 0 ? 0 : static_cast<uint32_t>(newSize);
    produced = 0;
    history = nullptr;
    base = 0;
    windowSize = size;
    copyLeft = 0;
    openRings = kContextCount;
    std::fill(registrations, registrations + kContextCount, 0);
}

// With fullUpdate, every later position of a step is registered too, but
// only in rings that have never wrapped.
void StreamDecoder::State::RegisterInner(uint32_t start, uint32_t length) {
    uint32_t end = start + length;
    for (uint32_t q = start + 1; q < end && openRings > 0; ++q) {
        uint8_t context = area[q - 1];
        uint32_t count = registrations[context];
        if (count >= slotCount) {
            continue;
        }
        slots[context * slotCount + count] = SlotEntry{q, end - q};
        registrations[context] = count + 1;
        if (count + 1 == slotCount) {
            --openRings;
        }
    }
}

DecodeStatus StreamDecoder::State::DecodeUntil(int32_t target) {
    if (!ready) {
        return DecodeStatus::NoMemory;
    }
    if (reader.Truncated()) {
        return DecodeStatus::Truncated;
    }
    const uint32_t goal = target <= 0 ? 0 : std::min(static_cast<uint32_t>(target), size);
    if (produced >= goal) {
        return reader.BadCode() ? DecodeStatus::BadCode : DecodeStatus::Ok;
    }
    // The loop works on copies of the bit position and the output position,
    // so that the bytes it stores cannot force them out of registers.
    BitWindow at = reader.Cursor();
    DecodeStatus status = DecodeStatus::Ok;
    if (produced == 0) {
        status = windowSize == 0 ? DecodeStatus::WindowFull : DecodeFirstStep(at);
    }
    if (status == DecodeStatus::Ok && history != nullptr) {
        if (slotCount == SlotCount(true)) {
            status = fullUpdate ? DecodeWindowed<SlotCount(true), true>(at, goal)
                                : DecodeWindowed<SlotCount(true), false>(at, goal);
        } else {
            status = fullUpdate ? DecodeWindowed<SlotCount(false), true>(at, goal)
                                : DecodeWindowed<SlotCount(false), false>(at, goal);
        }
    } else if (status == DecodeStatus::Ok) {
        if (slotCount == SlotCount(true)) {
            status = fullUpdate ? DecodeSteps<SlotCount(true), true>(at, goal)
                                : DecodeSteps<SlotCount(true), false>(at, goal);
        } else {
            status = fullUpdate ? DecodeSteps<SlotCount(false), true>(at, goal)
                                : DecodeSteps<SlotCount(false), false>(at, goal);
        }
    }
    reader.Store(at);
    if (status == DecodeStatus::AreaExceeded || status == DecodeStatus::HistoryLost) {
        return status;  // the check of the area wins over the cause below it
    }
    // A reference read from filler bits or from the stand-in for a bad code
    // is the fault of the cut or the code.
    if (reader.Truncated()) {
        return DecodeStatus::Truncated;
    }
    return reader.BadCode() ? DecodeStatus::BadCode : status;
}

// Every slot is empty at the start of a segment: only a literal can begin it.
DecodeStatus StreamDecoder::State::DecodeFirstStep(BitWindow& at) {
    const uint32_t d = slotCount;
    uint32_t s = reader.ReadMainSymbol(at);
    if (s >= 2 * d) {
        area[0] = static_cast<uint8_t>(s - 2 * d);
        produced = 1;
        return DecodeStatus::Ok;
    }
    uint64_t length = s < d ? uint64_t{reader.ReadLengthValue(at)} + kMinCopyLength : 0;
    return length > size ? DecodeStatus::AreaExceeded : DecodeStatus::BadReference;
}

// The steps after the first one, until goal bytes exist. The slot count and
// the registration mode are template arguments, so that the loop holds them
// as constants rather than in registers it needs for other things.
template <uint32_t d, bool inner>
DecodeStatus StreamDecoder::State::DecodeSteps(BitWindow& position, uint32_t goal) {
    BitWindow at = position;
    uint8_t* const out = area;
    SlotEntry* const table = slots.Data();
    uint32_t p = produced;
    DecodeStatus status = DecodeStatus::Ok;
    uint8_t last = out[p - 1];
    // Up to here a step has room for the 16 bytes of Copy16.
    const uint32_t fastEnd = size >= 16 ? size - 16 : 0;
    while (p < goal) {
        uint32_t s = reader.ReadMainSymbol(at);
        const uint8_t context = last;
        // Below count the slots are in use (all of them once it reaches d).
        const uint32_t count = registrations[context];
        const uint32_t r = count & (d - 1);
        SlotEntry* ring = table + uint32_t{context} * d;
        uint32_t length = 1;
        if (s >= 2 * d) {
            last = static_cast<uint8_t>(s - 2 * d);
            out[p] = last;
        } else {
            // The slot offset is s or s - d: the same modulo d.
            const uint32_t chosen = (r + s) & (d - 1);
            uint32_t from;
            if (s < d) {
                // value + 2 > room, without the sum that can pass 2^32; the
                // room is at least 1 byte.
                uint32_t value = reader.ReadLengthValue(at);
                if (value >= size - p - 1) [[unlikely]] {
                    status = DecodeStatus::AreaExceeded;
                    break;
                }
                if (chosen >= count) [[unlikely]] {
                    status = DecodeStatus::BadReference;
                    break;
                }
                length = value + kMinCopyLength;
                from = ring[chosen].position;
            } else {
                if (chosen >= count) [[unlikely]] {
                    status = DecodeStatus::BadReference;  // an empty slot has length 0
                    break;
                }
                // The used entry leaves the ring; the oldest one takes its
                // place until the registration below overwrites the oldest.
                SlotEntry used = ring[chosen];
                if (count > r) {  // the ring has wrapped: slot r is in use
                    ring[chosen] = ring[r];
                }
                if (used.length > size - p) [[unlikely]] {
                    status = DecodeStatus::AreaExceeded;
                    break;
                }
                length = used.length;
                from = used.position;
            }
            if (from >= p) [[unlikely]] {
                status = DecodeStatus::BadReference;
                break;
            }
            // The next context byte is read where the copy came from unless
            // the copy overlapped it: the next step then need not wait for
            // the bytes just stored.
            const uint32_t distance = p - from;
            if (length <= 16 && distance >= length && p <= fastEnd) [[likely]] {
                Copy16(out + p, out + from);
                last = out[from + length - 1];
            } else {
                CopyForward(out + p, out + from, length);
                last = out[(distance >= length ? from : p) + length - 1];
            }
        }
        // Registration of the step in the ring of the byte before it.
        ring[r] = SlotEntry{p, length};
        registrations[context] = count + 1;
        if (inner && count + 1 == d) {
            --openRings;
        }
        if (inner && length > 1 && openRings > 0) {
            RegisterInner(p, length);
        }
        p += length;
    }
    produced = p;
    position = at;
    return status;
}

void StreamDecoder::State::Slide(uint32_t keep) {
    const uint32_t held = produced - base;
    if (history == nullptr || keep == 0 || keep > held) return;
    std::memmove(area, area + (held - keep), keep);
    base = produced - keep;
}

// The copy of the current step, continued from where it stands into the
// window: from the window where its source still lies there, else from the
// history. Stops with WindowFull when the window is full before the copy is
// done. Inner positions are registered as their bytes arrive, in the order
// the step gives them.
template <bool inner>
DecodeStatus StreamDecoder::State::GoOnCopying() {
    while (copyLeft > 0) {
        const uint32_t room = base + windowSize - produced;
        if (room == 0) return DecodeStatus::WindowFull;
        uint32_t n = std::min(copyLeft, room);
        uint8_t* to = area + (produced - base);
        if (copyFrom >= base) {
            CopyForward(to, area + (copyFrom - base), n);
        } else {
            n = std::min(n, base - copyFrom);
            if (!history->ReadBack(copyFrom, to, n)) return DecodeStatus::HistoryLost;
        }
        copyFrom += n;
        copyLeft -= n;
        produced += n;
        if (inner) RegisterArrived();
    }
    return DecodeStatus::Ok;
}

// The inner positions of the step whose context bytes have arrived.
void StreamDecoder::State::RegisterArrived() {
    for (; innerNext < stepEnd && innerNext <= produced && openRings > 0; ++innerNext) {
        const uint8_t context = area[innerNext - 1 - base];
        const uint32_t count = registrations[context];
        if (count >= slotCount) continue;
        slots[context * slotCount + count] = SlotEntry{innerNext, stepEnd - innerNext};
        registrations[context] = count + 1;
        if (count + 1 == slotCount) --openRings;
    }
}

// The steps after the first one in a segment larger than the window, as
// DecodeSteps decodes them, with positions counted in the segment and the
// window holding those from base on. As there, the loop keeps the output
// position and the context byte in locals, which the bytes it stores cannot
// force out of registers; a copy that leaves the window, or reaches back
// past it, goes on through GoOnCopying with the state in the members.
template <uint32_t d, bool inner>
DecodeStatus StreamDecoder::State::DecodeWindowed(BitWindow& position, uint32_t goal) {
    BitWindow at = position;
    SlotEntry* const table = slots.Data();
    uint8_t* const out = area;
    const uint32_t start = base;
    const uint32_t end = base + windowSize;
    DecodeStatus status = DecodeStatus::Ok;
    if (copyLeft > 0) status = GoOnCopying<inner>();
    uint32_t p = produced;
    uint8_t last = status == DecodeStatus::Ok && p > start ? out[p - 1 - start] : 0;
    while (status == DecodeStatus::Ok && p < goal) {
        if (p == end) {
            status = DecodeStatus::WindowFull;
            break;
        }
        uint32_t s = reader.ReadMainSymbol(at);
        const uint8_t context = last;
        const uint32_t count = registrations[context];
        const uint32_t r = count & (d - 1);
        SlotEntry* ring = table + uint32_t{context} * d;
        if (s >= 2 * d) {
            ring[r] = SlotEntry{p, 1};
            registrations[context] = count + 1;
            if (inner && count + 1 == d) --openRings;
            last = static_cast<uint8_t>(s - 2 * d);
            out[p - start] = last;
            ++p;
            continue;
        }
        const uint32_t chosen = (r + s) & (d - 1);
        uint32_t length;
        uint32_t from;
        if (s < d) {
            uint32_t value = reader.ReadLengthValue(at);
            if (value >= size - p - 1) [[unlikely]] {
                status = DecodeStatus::AreaExceeded;
                break;
            }
            if (chosen >= count) [[unlikely]] {
                status = DecodeStatus::BadReference;
                break;
            }
            length = value + kMinCopyLength;
            from = ring[chosen].position;
        } else {
            if (chosen >= count) [[unlikely]] {
                status = DecodeStatus::BadReference;
                break;
            }
            SlotEntry used = ring[chosen];
            if (count > r) {
                ring[chosen] = ring[r];
            }
            if (used.length > size - p) [[unlikely]] {
                status = DecodeStatus::AreaExceeded;
                break;
            }
            length = used.length;
            from = used.position;
        }
        if (from >= p) [[unlikely]] {
            status = DecodeStatus::BadReference;
            break;
        }
        // The step's head is registered before its bytes are all there: the
        // copy reads none of the history.
        ring[r] = SlotEntry{p, length};
        registrations[context] = count + 1;
        if (inner && count + 1 == d) {
            --openRings;
        }
        // The usual copy lies in the window and fits in it: as DecodeSteps
        // makes it.
        const uint32_t to = p - start;
        if (from >= start && length <= 16 && p - from >= length && to + 16 <= windowSize)
            [[likely]] {
            Copy16(out + to, out + (from - start));
            last = out[from - start + length - 1];
            if (inner && length > 1 && openRings > 0) {
                produced = stepEnd = p + length;
                innerNext = p + 1;
                RegisterArrived();
            }
            p += length;
            continue;
        }
        produced = p;
        copyFrom = from;
        copyLeft = length;
        stepEnd = p + length;
        innerNext = p + 1;
        status = GoOnCopying<inner>();
        p = produced;
        if (p > start) last = out[p - 1 - start];
    }
    produced = p;
    position = at;
    return status;
}
