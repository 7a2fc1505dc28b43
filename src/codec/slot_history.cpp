/*
 * Sets up and clears the history's tables, and turns a coded symbol into the kind and slot that
 * the templated Apply takes.
 */
#include <algorithm>

#include "codec/slot_history_internal.h"

SlotHistory::SlotHistory(bool fullUpdate, bool largeMode)
    : slotCount(::SlotCount(largeMode)), fullUpdate(fullUpdate) {
    std::fill_n(registrations, kContextCount, uint32_t{0});
    if (!slots.Allocate(kContextCount * slotCount) ||
        !firstBytes.Allocate(kContextCount * slotCount) ||
        !pairHead.Allocate(kContextCount * 256)) {
        // Ready tests only slots and pairHead, so a failure of firstBytes alone has to empty these
        // too.
        slots.Release();
        firstBytes.Release();
        pairHead.Release();
    }
}

void SlotHistory::Reset(const uint8_t* area, uint32_t bytes) {
    std::fill_n(registrations, kContextCount, uint32_t{0});
    input = area;
    size = bytes;
}

void SlotHistory::Apply(uint32_t p, uint32_t length, uint32_t symbol) {
    // Kind is kept apart because the mask below drops D: after 5 registrations, symbols 3 and D +
    // 3 both give slot 8.
    const SymbolKind kind = KindOf(slotCount, symbol);
    // A copy's symbol names its slot by the offset from the next one.
    const uint32_t slot = p == 0 ? 0 : (registrations[input[p - 1]] + symbol) & (slotCount - 1u);
    if (slotCount == ::SlotCount(true)) {
        Apply<::SlotCount(true)>(p, length, kind, slot);
    } else {
        Apply<::SlotCount(false)>(p, length, kind, slot);
    }
}
