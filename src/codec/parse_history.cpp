#include <algorithm>

#include "codec/parse_history_internal.h"

ParseHistory::ParseHistory(bool fullUpdate, bool largeMode)
    : slotCount(::SlotCount(largeMode)), fullUpdate(fullUpdate) {
    std::fill_n(registrations, kContextCount, uint32_t{0});
    if (!slots.Allocate(kContextCount * slotCount) || !pairHead.Allocate(kContextCount * 256)) {
        slots.Release();
        pairHead.Release();
    }
}

void ParseHistory::Reset(const uint8_t* area, uint32_t bytes) {
    std::fill_n(registrations, kContextCount, uint32_t{0});
    input = area;
    size = bytes;
}

// Every step but the first of a segment registers its head in the context of
// the byte before it; with fullUpdate the inner positions follow while their
// context's ring has not wrapped. A literal registers the length 1, as the
// decoder does: no copy is ever coded with a stored length below 2.
void ParseHistory::Apply(uint32_t p, uint32_t length, uint32_t symbol) {
    if (p == 0) {
        return;
    }
    const SymbolKind kind = KindOf(slotCount, symbol);
    if (kind == SymbolKind::SlotLengthCopy) {
        const uint32_t c = input[p - 1];
        const uint32_t r = registrations[c] & (slotCount - 1u);
        if (registrations[c] >= slotCount) {  // the ring has wrapped: slot r is in use
            MoveSlot(c, (r + symbol - slotCount) & (slotCount - 1u), r);
        }
    }
    Register(p - 1, kind == SymbolKind::Literal ? 1 : length);
    if (!fullUpdate) {
        return;
    }
    uint32_t remaining = length - 1;
    for (uint32_t x = p; x < p + length - 1; ++x, --remaining) {
        if (registrations[input[x]] < slotCount) {
            Register(x, remaining);
        }
    }
}

// The run that starts at x + 1 goes into the next slot of context input[x].
void ParseHistory::Register(uint32_t x, uint32_t length) {
    const uint32_t c = input[x];
    const uint32_t count = registrations[c];
    const uint32_t r = count & (slotCount - 1u);
    if (count == 0) {
        std::fill_n(pairHead.Data() + c * 256, 256, int16_t{-1});
    }
    Unlink(c, r);
    Link(c, r, input[x + 1]);
    SlotRecord& slot = slots[c * slotCount + r];
    slot.position = x + 1;
    slot.length = length;
    registrations[c] = count + 1;
}

void ParseHistory::MoveSlot(uint32_t context, uint32_t to, uint32_t from) {
    SlotRecord* row = slots.Data() + context * slotCount;
    Unlink(context, to);
    Link(context, to, input[row[from].position]);
    row[to].position = row[from].position;
    row[to].length = row[from].length;
}

// Needs the slot's old position: its first byte names the chain it is in.
void ParseHistory::Unlink(uint32_t context, uint32_t slot) {
    if (slot >= registrations[context]) {
        return;
    }
    SlotRecord* row = slots.Data() + context * slotCount;
    const int16_t n = row[slot].next;
    const int16_t v = row[slot].prev;
    if (n >= 0) {
        row[n].prev = v;
    }
    if (v >= 0) {
        row[v].next = n;
    } else {
        pairHead[context * 256 + input[row[slot].position]] = n;
    }
}

void ParseHistory::Link(uint32_t context, uint32_t slot, uint8_t byte) {
    SlotRecord* row = slots.Data() + context * slotCount;
    int16_t& head = pairHead[context * 256 + byte];
    const int16_t h = head;
    row[slot].next = h;
    row[slot].prev = -1;
    head = static_cast<int16_t>(slot);
    if (h >= 0) {
        row[h].prev = static_cast<int16_t>(slot);
    }
}
