// A parse of a whole segment that chooses its steps by their cost in bits.
// A greedy pass gives the first symbol counts; each cost pass then prices the
// symbols by the counts of the best parse so far, looks ahead over a window
// of positions in that parse's history (a cost-to-go per position, from the
// end of the window backwards), and codes each step with the option whose
// price plus the cost-to-go of where it ends is smallest, in its own history,
// exactly as the decoder will rebuild it. The parse of fewest bits is kept,
// so that a pass more never makes the segment larger.
#pragma once

#include <cstdint>

#include "codec/owned_array.h"
#include "codec/parse_history_internal.h"
#include "codec/stream_format.h"

// The steps of one parse, in order: the main symbol and the length of each.
class StepList {
  public:
    StepList() = default;
    StepList(const StepList&) = delete;
    StepList& operator=(const StepList&) = delete;

    void Clear() { count = 0; }
    // False when the list cannot grow.
    bool Append(uint16_t symbol, uint32_t length) {
        if (count == capacity && !Grow()) {
            return false;
        }
        symbols[count] = symbol;
        lengths[count] = length;
        ++count;
        return true;
    }
    void Swap(StepList& other);

    uint32_t Count() const { return count; }
    uint16_t Symbol(uint32_t i) const { return symbols[i]; }
    uint32_t Length(uint32_t i) const { return lengths[i]; }

  private:
    bool Grow();

    OwnedArray<uint16_t> symbols;
    OwnedArray<uint32_t> lengths;
    uint32_t count = 0;
    uint32_t capacity = 0;
};

// How often each symbol occurs in a parse, and the bits of the escaped length
// values beside their codes.
struct SymbolTally {
    uint32_t main[kMaxMainSymbolCount];
    uint32_t length[kLengthSymbolCount];
    uint64_t escapeBits;
};

// Prices in sixteenths of a bit, from the counts of a parse.
struct SymbolPrices {
    uint32_t main[kMaxMainSymbolCount];
    uint32_t length[kLengthSymbolCount];
};

// What may be coded at one position: the copies that code their length, as
// the cheapest slot for each range of lengths (longest first, each entry
// cheaper than the ones before it, covering the lengths down to the next
// entry's), and the slot-length copies.
struct StepOption {
    uint32_t length;
    uint32_t price;
    uint32_t slot;
};
struct PositionChoices {
    static constexpr uint32_t kMaxCoded = 6;
    static constexpr uint32_t kMaxSlotLength = 3;
    uint32_t codedCount;
    uint32_t slotLengthCount;
    StepOption coded[kMaxCoded];
    StepOption slotLength[kMaxSlotLength];
};

class CostParse {
  public:
    CostParse(bool fullUpdate, bool largeMode);
    CostParse(const CostParse&) = delete;
    CostParse& operator=(const CostParse&) = delete;

    // False when a table could not be allocated.
    bool Ready() const;

    // Starts the parse of the size bytes at input: the greedy pass, then up
    // to passes cost passes, each from the best parse so far.
    void Start(const uint8_t* input, uint32_t size, int passes);
    // Does the share of the work of all passes that target is of the
    // segment (each pass goes over all of it), or all that is left when
    // target reaches the segment's end. False when memory ran out: the steps
    // are then of no use.
    bool Advance(uint32_t target);
    // The parse is complete: no pass left, or the last one found nothing
    // smaller.
    bool Done() const { return done; }

    // The kept parse.
    const StepList& Steps() const { return best; }

  private:
    void EndPass();
    bool GreedySteps();
    bool CostRound();
    void GatherWindow();
    void PriceWindow(uint32_t from);
    bool CodeWindow(uint32_t until);
    uint32_t CostToGo(uint32_t position) const {
        return position >= gatherEnd ? 0 : costToGo[position - base];
    }

    uint32_t slotCount;
    const uint8_t* input = nullptr;
    uint32_t size = 0;
    int passes = 0;
    int pass = 0;  // 0 the greedy pass
    bool done = false;
    uint64_t bestBits = 0;
    // The history of the parse being made, and the one of the kept parse
    // (its steps replayed) in which the window looks ahead.
    ParseHistory live;
    ParseHistory ahead;
    StepList best;
    StepList current;
    SymbolTally bestTally;
    SymbolTally currentTally;
    SymbolPrices prices;

    // The window: choices and cost-to-go of the positions base ... gatherEnd - 1.
    OwnedArray<PositionChoices> choices;
    OwnedArray<uint32_t> costToGo;
    uint32_t base = 0;
    uint32_t gatherEnd = 0;
    uint32_t coded = 0;  // the next position of the parse being made
    // The kept parse's steps replayed into ahead so far.
    uint32_t aheadStep = 0;
    uint32_t aheadPosition = 0;
    // Inside a long match of the lookahead, positions are not searched: they
    // can only continue that match, up to skipEnd.
    uint32_t skipEnd = 0;
    uint32_t skipPrice = 0;
};
