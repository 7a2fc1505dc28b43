// The history of one segment, slot for slot as the decoder rebuilds it from
// the steps coded so far, with the chains that let a search visit only the
// slots whose run starts with the byte to be coded. The encoder keeps one as
// it codes; the cost parse keeps two: the one of the parse it is making, and
// the one of the parse before it, where it looks ahead. The greedy search
// over it is the encoder's parse and the cost parse's first pass alike.
//
// The hot members take the slot count D as a template argument (one of
// SlotCount(false), SlotCount(true), as SlotCount() says), so that the
// encoder's loop holds it as a constant. Sharing them costs the greedy
// encoder 0.4 to 1.2% more instructions than a copy of its own, within the
// noise of its speed (bench/README.md).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "codec/match_length_internal.h"
#include "codec/owned_array.h"
#include "codec/segment_window_internal.h"
#include "codec/stream_format.h"

struct HistoryProbe;

class SlotHistory {
  public:
    SlotHistory(bool fullUpdate, bool largeMode);
    SlotHistory(const SlotHistory&) = delete;
    SlotHistory& operator=(const SlotHistory&) = delete;

    // False when a table could not be allocated.
    bool Ready() const { return slots.Data() != nullptr && pairHead.Data() != nullptr; }

    // An empty history over the size bytes at input.
    void Reset(const uint8_t* input, uint32_t size);
    // The segment's bytes moved: input[x] is byte x again where the history
    // reads it (a SegmentWindow's Bias).
    void Rebase(const uint8_t* moved) { input = moved; }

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

    // The greedy choice at p: the longest match among the slots of the
    // context of p, the first in chain order among equally long ones, its
    // offset, and whether its length is the slot's stored one (a slot-length
    // copy). A length below kMinCopyLength codes a literal.
    struct Match {
        uint32_t length;
        uint32_t slot;
        uint32_t offset;
        bool storedLength;
    };
    template <uint32_t d>
    [[gnu::always_inline]] inline Match LongestMatch(uint32_t p) const;
    // The same over a segment held in window, whose bytes before p - 1 and
    // after the window's end are read through it: the same match; no longer
    // than most.
    template <uint32_t d>
    inline Match LongestMatchIn(uint32_t p, SegmentWindow& window,
                                uint32_t most = UINT32_MAX) const;
    // The copy of wanted bytes at p that a parse made elsewhere chose: from
    // the slot whose run gives them all at the least price (main and length
    // symbols' prices; the first in chain order of equal ones), as a
    // slot-length copy where it stores that length; when none gives them
    // all, the longest shorter match.
    template <uint32_t d>
    inline Match CopyIn(uint32_t p, uint32_t wanted, const uint32_t* mainPrices,
                        const uint32_t* lengthPrices, SegmentWindow& window) const;

    // The step of length bytes at p: the move of a slot-length copy from
    // slot, then the registrations, as the decoder makes them. Steps come in
    // order, from the start of the segment. Inlined into the encoder's step:
    // one call per step costs more than its body.
    template <uint32_t d>
    [[gnu::always_inline]] inline void Apply(uint32_t p, uint32_t length, SymbolKind kind,
                                             uint32_t slot);
    // Apply in parts, for bytes that are not all at hand at once: the move
    // and the registration of the step's head (the bytes at p - 1 and p),
    // then with fullUpdate the registrations of the positions from ... to - 1
    // inside it (the bytes from ... to), in order.
    template <uint32_t d>
    [[gnu::always_inline]] inline void ApplyHead(uint32_t p, uint32_t length, SymbolKind kind,
                                                 uint32_t slot);
    template <uint32_t d>
    [[gnu::always_inline]] inline void RegisterInside(uint32_t p, uint32_t length, uint32_t from,
                                                      uint32_t to);
    bool FullUpdate() const { return fullUpdate; }
    // Where the run of slot of the context of p starts.
    uint32_t RunStart(uint32_t p, uint32_t slot) const {
        return slots[input[p - 1] * slotCount + slot].position;
    }
    // The same for a step coded as symbol.
    void Apply(uint32_t p, uint32_t length, uint32_t symbol);

  private:
    // The tests read the history through it (tests/codec/history_probe.h).
    friend struct HistoryProbe;

    // One slot: the registered run (start as an index into the input, and
    // length) and its links in the chain of its context and first byte, kept
    // together so that a search walks one table. Slot i of context c is in
    // use exactly when i < min(registrations[c], D): the slots of a context
    // are written from 0 upward and never emptied within a segment, so a
    // reset only clears the counters.
    struct SlotRecord {
        uint32_t position;
        uint32_t length;
        int16_t next;
        int16_t prev;
    };

    template <uint32_t d>
    [[gnu::always_inline]] inline void Register(uint32_t x, uint32_t length);
    template <uint32_t d>
    void MoveSlot(uint32_t context, uint32_t to, uint32_t from);
    template <uint32_t d>
    void Unlink(uint32_t context, uint32_t slot);
    template <uint32_t d>
    void Link(uint32_t context, uint32_t slot, uint8_t byte);

    uint32_t slotCount;
    bool fullUpdate;
    const uint8_t* input = nullptr;
    uint32_t size = 0;
    // Registrations per context byte: the next slot is their number modulo
    // D, and the slots below it (all once it reaches D) are in use.
    uint32_t registrations[kContextCount];
    OwnedArray<SlotRecord> slots;
    // The first byte of each slot's run, beside its record: the chain it is
    // in, known without reading the run, which may lie far back.
    OwnedArray<uint8_t> firstBytes;
    // Per pair (context byte, first byte of the run), the most recently
    // written or moved slot of that context whose run starts with that byte,
    // -1 for none; the chains hold the rest. Row c is valid once context c
    // has a slot in use.
    OwnedArray<int16_t> pairHead;
};

template <uint32_t d>
SlotHistory::Match SlotHistory::LongestMatch(uint32_t p) const {
    Match best{0, 0, 0, false};
    if (p == 0) {
        return best;
    }
    const uint32_t c = input[p - 1];
    const uint32_t count = registrations[c];
    if (count == 0) {
        return best;
    }
    const uint8_t* const in = input;
    const SlotRecord* const row = slots.Data() + c * d;
    const uint32_t limit = size - p;
    const uint8_t* const here = in + p;
    // Most candidates fail on their byte at offset best: the walk tests that
    // byte against one held in a register, through a base that already
    // includes best, and reads nothing else of a rejected slot but its
    // position and its link.
    const uint8_t* atBest = in;
    uint8_t wanted = here[0];
    // A signed index as wide as a pointer: the link widens once, on its load.
    std::ptrdiff_t s = pairHead[c * 256 + wanted];
    while (s >= 0) {
        const SlotRecord& slot = row[s];
        if (atBest[slot.position] == wanted) {
            const uint32_t length = MatchLength(in + slot.position, here, limit);
            if (length > best.length) {
                best.length = length;
                best.slot = static_cast<uint32_t>(s);
                if (length >= limit) {
                    break;
                }
                atBest = in + length;
                wanted = here[length];
            }
        }
        s = slot.next;
    }
    best.offset = (best.slot - count) & (d - 1u);
    best.storedLength = best.length >= kMinCopyLength && row[best.slot].length == best.length;
    return best;
}

// Tests the byte at best of each slot where the window holds it, and reads
// it back otherwise; the lengths come from the window, which reads back what
// it does not hold.
template <uint32_t d>
SlotHistory::Match SlotHistory::LongestMatchIn(uint32_t p, SegmentWindow& window,
                                               uint32_t most) const {
    Match best{0, 0, 0, false};
    if (p == 0) {
        return best;
    }
    const uint32_t c = input[p - 1];
    const uint32_t count = registrations[c];
    if (count == 0) {
        return best;
    }
    const SlotRecord* const row = slots.Data() + c * d;
    const uint32_t limit = std::min(size - p, most);
    const uint32_t start = window.Start();
    const uint32_t held = window.End() - start;
    uint8_t wanted = input[p];
    std::ptrdiff_t s = pairHead[c * 256 + wanted];
    while (s >= 0) {
        const SlotRecord& slot = row[s];
        const uint32_t at = slot.position + best.length;
        const uint8_t there = at - start < held ? input[at] : window.ByteAt(at, 0);
        if (there == wanted) {
            const uint32_t length = window.MatchAt(slot.position, p, limit);
            if (length > best.length) {
                best.length = length;
                best.slot = static_cast<uint32_t>(s);
                if (length >= limit) {
                    break;
                }
                const uint32_t next = p + length;
                wanted = next - start < held ? input[next] : window.ByteAt(next, 1);
            }
        }
        s = slot.next;
    }
    best.offset = (best.slot - count) & (d - 1u);
    best.storedLength = best.length >= kMinCopyLength && row[best.slot].length == best.length;
    return best;
}

// The last wanted byte tells most runs apart; the rest is compared only for
// runs that agree on it.
template <uint32_t d>
SlotHistory::Match SlotHistory::CopyIn(uint32_t p, uint32_t wanted, const uint32_t* mainPrices,
                                       const uint32_t* lengthPrices, SegmentWindow& window) const {
    if (p == 0 || registrations[input[p - 1]] == 0) {
        return Match{0, 0, 0, false};
    }
    const uint32_t c = input[p - 1];
    const SlotRecord* const row = slots.Data() + c * d;
    const uint32_t start = window.Start();
    const uint32_t held = window.End() - start;
    const uint32_t lastHere = p + wanted - 1;
    const uint8_t endByte = lastHere - start < held ? input[lastHere] : window.ByteAt(lastHere, 1);
    const uint32_t count = registrations[c];
    const uint32_t lengthPrice = lengthPrices[std::min(wanted - kMinCopyLength, kLengthEscape)];
    std::ptrdiff_t chosen = -1;
    uint32_t least = UINT32_MAX;
    for (std::ptrdiff_t s = pairHead[c * 256 + input[p]]; s >= 0; s = row[s].next) {
        const uint32_t offset = (static_cast<uint32_t>(s) - count) & (d - 1u);
        const uint32_t price = row[s].length == wanted
                                   ? mainPrices[SlotLengthCopySymbol(d, offset)]
                                   : mainPrices[CodedLengthCopySymbol(offset)] + lengthPrice;
        if (price >= least) {
            continue;
        }
        const uint32_t last = row[s].position + wanted - 1;
        const uint8_t there = last - start < held ? input[last] : window.ByteAt(last, 0);
        if (there != endByte || window.MatchAt(row[s].position, p, wanted) != wanted) {
            continue;
        }
        chosen = s;
        least = price;
    }
    if (chosen < 0) {
        return LongestMatchIn<d>(p, window, wanted);
    }
    const uint32_t slot = static_cast<uint32_t>(chosen);
    return Match{wanted, slot, (slot - registrations[c]) & (d - 1u), row[slot].length == wanted};
}

// Every step but the first of a segment registers its head in the context of
// the byte before it; with fullUpdate the inner positions follow while their
// context's ring has not wrapped. A literal registers the length 1, as the
// decoder does: no copy is ever coded with a stored length below 2.
template <uint32_t d>
void SlotHistory::Apply(uint32_t p, uint32_t length, SymbolKind kind, uint32_t slot) {
    if (p == 0) {
        return;
    }
    ApplyHead<d>(p, length, kind, slot);
    if (fullUpdate) {
        RegisterInside<d>(p, length, p, p + length - 1);
    }
}

template <uint32_t d>
void SlotHistory::ApplyHead(uint32_t p, uint32_t length, SymbolKind kind, uint32_t slot) {
    const uint32_t c = input[p - 1];
    if (kind == SymbolKind::SlotLengthCopy) {
        // The used entry leaves the ring and the oldest one survives in its
        // place, as the decoder does.
        const uint32_t r = registrations[c] & (d - 1u);
        if (registrations[c] >= d) {  // the ring has wrapped: slot r is in use
            MoveSlot<d>(c, slot, r);
        }
    }
    Register<d>(p - 1, kind == SymbolKind::Literal ? 1 : length);
}

template <uint32_t d>
void SlotHistory::RegisterInside(uint32_t p, uint32_t length, uint32_t from, uint32_t to) {
    uint32_t remaining = p + length - 1 - from;
    for (uint32_t x = from; x < to; ++x, --remaining) {
        if (registrations[input[x]] < d) {  // its ring has not wrapped
            Register<d>(x, remaining);
        }
    }
}

// The run that starts at x + 1 goes into the next slot of context input[x].
template <uint32_t d>
void SlotHistory::Register(uint32_t x, uint32_t length) {
    const uint32_t c = input[x];
    const uint32_t count = registrations[c];
    const uint32_t r = count & (d - 1u);
    if (count == 0) {
        // The context's first slot in this segment: its chains start empty.
        std::fill_n(pairHead.Data() + c * 256, 256, int16_t{-1});
    }
    Unlink<d>(c, r);
    Link<d>(c, r, input[x + 1]);
    SlotRecord& slot = slots[c * d + r];
    slot.position = x + 1;
    slot.length = length;
    firstBytes[c * d + r] = input[x + 1];
    registrations[c] = count + 1;
}

// Slot to takes over the entry of slot from, and heads the chain of its new
// first byte.
template <uint32_t d>
void SlotHistory::MoveSlot(uint32_t context, uint32_t to, uint32_t from) {
    SlotRecord* row = slots.Data() + context * d;
    uint8_t* bytes = firstBytes.Data() + context * d;
    Unlink<d>(context, to);
    Link<d>(context, to, bytes[from]);
    row[to].position = row[from].position;
    row[to].length = row[from].length;
    bytes[to] = bytes[from];
}

// Needs the slot's old first byte: it names the chain the slot is in.
template <uint32_t d>
void SlotHistory::Unlink(uint32_t context, uint32_t slot) {
    if (slot >= registrations[context]) {
        return;
    }
    SlotRecord* row = slots.Data() + context * d;
    const int16_t n = row[slot].next;
    const int16_t v = row[slot].prev;
    if (n >= 0) {
        row[n].prev = v;
    }
    if (v >= 0) {
        row[v].next = n;
    } else {
        pairHead[context * 256 + firstBytes[context * d + slot]] = n;
    }
}

template <uint32_t d>
void SlotHistory::Link(uint32_t context, uint32_t slot, uint8_t byte) {
    SlotRecord* row = slots.Data() + context * d;
    int16_t& head = pairHead[context * 256 + byte];
    const int16_t h = head;
    row[slot].next = h;
    row[slot].prev = -1;
    head = static_cast<int16_t>(slot);
    if (h >= 0) {
        row[h].prev = static_cast<int16_t>(slot);
    }
}
