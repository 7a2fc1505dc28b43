// A parse of a whole segment that chooses its steps by their cost in bits.
// A greedy pass gives the first symbol counts; each cost pass then prices the
// symbols by the counts of the best parse so far, looks ahead over a window
// of positions in that parse's history (a cost-to-go per position, from the
// end of the window backwards), and codes each step with the option whose
// price plus the cost-to-go of where it ends is smallest, in its own history,
// exactly as the decoder will rebuild it. The parse of fewest bits is kept,
// so that a pass more never makes the segment larger.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "codec/lane_crew_internal.h"
#include "codec/owned_array.h"
#include "codec/slot_history_internal.h"
#include "codec/stream_format.h"

// The steps of one parse, in order, as 16-bit entries the way the symbol
// writer stores them: the main symbol of each step, and after the symbol of a
// copy its length in two halves. Literals, most steps of data that does not
// compress, take one entry.
class StepList {
  public:
    explicit StepList(uint32_t firstLiteral) : firstLiteral(firstLiteral) {}
    StepList(const StepList&) = delete;
    StepList& operator=(const StepList&) = delete;

    void Clear() { count = 0; }
    // False when the list cannot grow.
    bool Append(uint32_t symbol, uint32_t length) {
        if (capacity - count < 3 && !Grow()) {
            return false;
        }
        entries[count++] = static_cast<uint16_t>(symbol);
        if (symbol < firstLiteral) {
            entries[count++] = static_cast<uint16_t>(length >> 16);
            entries[count++] = static_cast<uint16_t>(length);
        }
        return true;
    }
    void Swap(StepList& other);

    // The step whose entries start at at, which then moves to the next one;
    // at below End().
    uint32_t Next(uint32_t& at, uint32_t& length) const {
        const uint32_t symbol = entries[at++];
        length = 1;
        if (symbol < firstLiteral) {
            length = uint32_t{entries[at]} << 16 | entries[at + 1];
            at += 2;
        }
        return symbol;
    }
    uint32_t End() const { return count; }

  private:
    bool Grow();

    uint32_t firstLiteral;
    OwnedArray<uint16_t> entries;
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

// Prices in sixteenths of a bit, from the counts of a parse or from the
// lengths of fixed codes.
constexpr uint32_t kPriceFractionBits = 4;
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

// Most lanes a cost parse gathers its lookahead in.
constexpr int kMaxGatherLanes = 4;

class CostParse {
  public:
    // lanes above 1 gather the lookahead on that many threads (the caller's
    // and helpers); the parse is the same for any number.
    CostParse(bool fullUpdate, bool largeMode, int lanes = 1);
    CostParse(const CostParse&) = delete;
    CostParse& operator=(const CostParse&) = delete;

    // False when a table could not be allocated.
    bool Ready() const;

    // Starts the parse of the size bytes at input: the greedy pass, then up
    // to passes cost passes, each from the best parse so far. With fixed, the
    // codes of the stream are known already: each pass prices by them, and
    // the parse of fewest bits under them is kept.
    void Start(const uint8_t* input, uint32_t size, int passes,
               const SymbolPrices* fixed = nullptr);
    // Does the share of the work of all passes that target is of the
    // segment (each pass goes over all of it), or all that is left when
    // target reaches the segment's end. False when memory ran out or the
    // stop flag was raised: the steps are then of no use.
    bool Advance(uint32_t target);
    // The parse is complete: no pass left, or the last one found nothing
    // smaller.
    bool Done() const { return done; }
    // Once flag is raised, Advance stops within a window of positions and
    // fails (null: never). It may be raised on any thread.
    void WatchStop(const std::atomic<bool>* flag) { stop = flag; }
    bool Stopped() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }

    // The kept parse.
    const StepList& Steps() const { return best; }
    // The prices of the last pass.
    const SymbolPrices& Prices() const { return prices; }

  private:
    void EndPass();
    bool GreedySteps();
    template <uint32_t d>
    bool GreedyWindow();
    bool CostRound();
    void GatherWindow();
    struct GatherLane;
    void GatherBlocks(GatherLane& lane, int index, uint32_t from, uint32_t to);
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
    const std::atomic<bool>* stop = nullptr;
    bool done = false;
    uint64_t bestBits = 0;
    // The history of the parse being made.
    SlotHistory live;
    // The lookahead's lanes. Each holds the kept parse's history (its steps
    // replayed) as far as it has gathered, and the window's positions go to
    // the lanes by blocks of kGatherBlock: block b to lane b % lanes.
    struct GatherLane {
        GatherLane(bool fullUpdate, bool largeMode) : ahead(fullUpdate, largeMode) {}
        void Reset(const uint8_t* input, uint32_t size);
        SlotHistory ahead;
        // The kept parse's steps replayed so far: the next one's entry,
        // start and length.
        uint32_t aheadAt = 0;
        uint32_t aheadPosition = 0;
        uint32_t aheadSymbol = 0;
        uint32_t aheadLength = 0;
        // Inside a long match of the lookahead, positions are not searched:
        // they can only continue that match, up to skipEnd (never past the
        // end of its block, so that no lane depends on another).
        uint32_t skipEnd = 0;
        uint32_t skipPrice = 0;
    };
    int laneCount;
    std::unique_ptr<GatherLane> lanes[kMaxGatherLanes];
    std::unique_ptr<LaneCrew> crew;
    StepList best;
    StepList current;
    SymbolTally bestTally;
    SymbolTally currentTally;
    SymbolPrices prices;
    bool pricesFixed = false;

    // The window: choices and cost-to-go of the positions base ... gatherEnd - 1.
    OwnedArray<PositionChoices> choices;
    OwnedArray<uint32_t> costToGo;
    uint32_t base = 0;
    uint32_t gatherEnd = 0;
    uint32_t coded = 0;  // the next position of the parse being made
};
