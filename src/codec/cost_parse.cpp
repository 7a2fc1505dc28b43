#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "codec/code_table_internal.h"
#include "codec/cost_parse_internal.h"
#include "codec/match_length_internal.h"

namespace {

// Prices and costs in sixteenths of a bit.
constexpr uint32_t kFractionBits = kPriceFractionBits;
constexpr uint32_t kPriceScale = 1u << kFractionBits;
// Positions looked ahead at once, and how far before the window's end the
// steps wait for the next window, so that every step sees that far ahead.
constexpr uint32_t kWindow = 1u << 13;
constexpr uint32_t kMargin = 1u << 10;
// The lookahead's positions go to its lanes by blocks of this many.
constexpr uint32_t kGatherBlock = 1u << 10;
// A match this long is taken whole, and the lookahead does not search the
// positions it covers: long runs stay linear. Copies of whole files are
// often longer than 256 and have a better parse than one copy (0.2% of a
// tree of documents at 256).
constexpr uint32_t kNiceLength = 4096;
// Of a long range of lengths with one price, the shortest and the longest of
// these many are tried: the ones that may end a copy where a better one
// starts.
constexpr uint32_t kDenseLengths = 48;
constexpr uint32_t kTailLengths = 16;

// log2(x) in sixteenths, for x >= 1, by repeated squaring: integers only, so
// that both builds choose the same steps.
uint32_t Log2Fixed(uint64_t x) {
    const uint32_t whole = static_cast<uint32_t>(std::bit_width(x)) - 1;
    // x / 2^whole in [1, 2), with 30 fraction bits.
    uint64_t y = whole >= 30 ? x >> (whole - 30) : x << (30 - whole);
    uint32_t fraction = 0;
    for (uint32_t i = 0; i < kFractionBits; ++i) {
        y = (y * y) >> 30;
        fraction <<= 1;
        if (y >= (uint64_t{2} << 30)) {
            y >>= 1;
            fraction |= 1;
        }
    }
    return whole << kFractionBits | fraction;
}

// A symbol that did not occur is priced as if it occurred half a time.
void SetPrices(const uint32_t* counts, uint32_t n, uint32_t* prices) {
    uint64_t total = 0;
    for (uint32_t s = 0; s < n; ++s) {
        total += counts[s];
    }
    const uint32_t whole = Log2Fixed(2 * total + 2);
    for (uint32_t s = 0; s < n; ++s) {
        prices[s] = whole - Log2Fixed(counts[s] == 0 ? 1 : 2 * uint64_t{counts[s]});
    }
}

uint32_t LengthValuePrice(const SymbolPrices& prices, uint32_t value) {
    if (value < kLengthEscape) {
        return prices.length[value];
    }
    return prices.length[kLengthEscape] +
           (kEscapeFieldBits + static_cast<uint32_t>(std::bit_width(value))) * kPriceScale;
}

// The bits of the symbols of a parse under the codes the writer would build
// from its counts alone; none when a code would reach 32 bits.
uint64_t CodedBits(const SymbolTally& tally, uint32_t mainCount) {
    CodeTable mainTable(mainCount);
    CodeTable lengthTable(kLengthSymbolCount);
    if (!mainTable.Ready() || !lengthTable.Ready()) {
        return UINT64_MAX;
    }
    for (uint32_t s = 0; s < mainCount; ++s) {
        mainTable.Count(s, tally.main[s]);
    }
    for (uint32_t s = 0; s < kLengthSymbolCount; ++s) {
        lengthTable.Count(s, tally.length[s]);
    }
    if (!mainTable.BuildCodes() || !lengthTable.BuildCodes()) {
        return UINT64_MAX;
    }
    uint64_t bits = tally.escapeBits;
    for (uint32_t s = 0; s < mainCount; ++s) {
        bits += uint64_t{tally.main[s]} * mainTable.Length(s);
    }
    for (uint32_t s = 0; s < kLengthSymbolCount; ++s) {
        bits += uint64_t{tally.length[s]} * lengthTable.Length(s);
    }
    return bits;
}

// The bits of the symbols of a parse under codes already fixed, whose
// lengths are the prices.
uint64_t PricedBits(const SymbolTally& tally, uint32_t mainCount, const SymbolPrices& prices) {
    uint64_t sixteenths = 0;
    for (uint32_t s = 0; s < mainCount; ++s) {
        sixteenths += uint64_t{tally.main[s]} * prices.main[s];
    }
    for (uint32_t s = 0; s < kLengthSymbolCount; ++s) {
        sixteenths += uint64_t{tally.length[s]} * prices.length[s];
    }
    return tally.escapeBits + (sixteenths >> kFractionBits);
}

void Count(SymbolTally& tally, uint32_t slotCount, uint32_t symbol, uint32_t length) {
    ++tally.main[symbol];
    if (KindOf(slotCount, symbol) == SymbolKind::CodedLengthCopy) {
        const uint32_t value = length - kMinCopyLength;
        if (value < kLengthEscape) {
            ++tally.length[value];
        } else {
            ++tally.length[kLengthEscape];
            tally.escapeBits += kEscapeFieldBits + static_cast<uint32_t>(std::bit_width(value));
        }
    }
}

// Keeps the option unless a longer or equally long one is at most as dear;
// drops the options it beats. The first of equal ones stays: the slot met
// first in chain order.
void AddCoded(PositionChoices& choices, const StepOption& option) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < choices.codedCount; ++i) {
        const StepOption& other = choices.coded[i];
        if (other.length >= option.length && other.price <= option.price) {
            return;
        }
        if (!(other.length <= option.length && other.price >= option.price)) {
            choices.coded[kept++] = other;
        }
    }
    // Longest first; when full, the shortest goes.
    uint32_t at = 0;
    while (at < kept && choices.coded[at].length > option.length) {
        ++at;
    }
    if (at == PositionChoices::kMaxCoded) {
        choices.codedCount = kept;
        return;
    }
    const uint32_t moved = std::min(kept, PositionChoices::kMaxCoded - 1) - at;
    std::memmove(choices.coded + at + 1, choices.coded + at, moved * sizeof(StepOption));
    choices.coded[at] = option;
    choices.codedCount = at + 1 + moved;
}

// The cheapest slot per stored length; when full, the dearest goes.
void AddSlotLength(PositionChoices& choices, const StepOption& option) {
    uint32_t dearest = 0;
    for (uint32_t i = 0; i < choices.slotLengthCount; ++i) {
        StepOption& other = choices.slotLength[i];
        if (other.length == option.length) {
            if (option.price < other.price) {
                other = option;
            }
            return;
        }
        if (other.price > choices.slotLength[dearest].price) {
            dearest = i;
        }
    }
    if (choices.slotLengthCount < PositionChoices::kMaxSlotLength) {
        choices.slotLength[choices.slotLengthCount++] = option;
    } else if (option.price < choices.slotLength[dearest].price) {
        choices.slotLength[dearest] = option;
    }
}

// The longest length that the coded-length copies gathered so far offer at
// price or less: a slot of that price is of use only for a longer match.
uint32_t LongestAtPrice(const PositionChoices& choices, uint32_t price) {
    for (uint32_t i = 0; i < choices.codedCount; ++i) {
        if (choices.coded[i].price <= price) {
            return choices.coded[i].length;
        }
    }
    return kMinCopyLength - 1;
}

// Whether a slot-length copy of this length and price would be kept.
bool WantsSlotLength(const PositionChoices& choices, uint32_t price) {
    if (choices.slotLengthCount < PositionChoices::kMaxSlotLength) {
        return true;
    }
    for (uint32_t i = 0; i < choices.slotLengthCount; ++i) {
        if (choices.slotLength[i].price > price) {
            return true;
        }
    }
    return false;
}

// The choices at p in history. Most slots are of no use; they are told apart
// by one byte, as in the greedy search: the byte just past the longest match
// that a slot at most as cheap already gives.
void Gather(const SlotHistory& history, const uint8_t* input, uint32_t size, uint32_t p,
            const SymbolPrices& prices, PositionChoices& choices) {
    choices.codedCount = 0;
    choices.slotLengthCount = 0;
    if (p == 0) {
        return;
    }
    const uint8_t context = input[p - 1];
    const uint32_t d = history.SlotCount();
    const uint8_t* const here = input + p;
    const uint32_t limit = size - p;
    history.ForEachRun(p, [&](uint32_t slot, const uint8_t* run, uint32_t stored) {
        const uint32_t offset = history.Offset(context, slot);
        const uint32_t price = prices.main[CodedLengthCopySymbol(offset)];
        const uint32_t longest = LongestAtPrice(choices, price);
        uint32_t length = 0;
        if (longest < limit && run[longest] == here[longest]) {
            length = MatchLength(run, here, limit);
            if (length > longest) {
                AddCoded(choices, StepOption{length, price, slot});
            }
        }
        // A literal's registration (length 1) never offers a copy.
        if (stored >= kMinCopyLength && stored <= limit) {
            const uint32_t slotPrice = prices.main[SlotLengthCopySymbol(d, offset)];
            if (WantsSlotLength(choices, slotPrice) &&
                (length >= stored || MatchLength(run, here, stored) == stored)) {
                AddSlotLength(choices, StepOption{stored, slotPrice, slot});
            }
        }
    });
}

struct Pick {
    uint32_t total;
    SymbolKind kind;
    uint32_t length;
    uint32_t slot;
};

// The option of least price plus cost-to-go of the position where it ends.
template <typename CostToGo>
Pick Cheapest(const PositionChoices& choices, uint32_t literalPrice, const SymbolPrices& prices,
              CostToGo costToGo) {
    Pick best{literalPrice + costToGo(1), SymbolKind::Literal, 1, 0};
    uint32_t below = kMinCopyLength - 1;
    for (uint32_t j = choices.codedCount; j-- > 0;) {
        const StepOption& option = choices.coded[j];
        for (uint32_t length = below + 1; length <= option.length; ++length) {
            if (length - below > kDenseLengths && option.length - length > kTailLengths) {
                length = option.length - kTailLengths;
            }
            const uint32_t total =
                option.price + LengthValuePrice(prices, length - kMinCopyLength) + costToGo(length);
            if (total < best.total) {
                best = Pick{total, SymbolKind::CodedLengthCopy, length, option.slot};
            }
        }
        below = option.length;
    }
    for (uint32_t j = 0; j < choices.slotLengthCount; ++j) {
        const StepOption& option = choices.slotLength[j];
        const uint32_t total = option.price + costToGo(option.length);
        if (total < best.total) {
            best = Pick{total, SymbolKind::SlotLengthCopy, option.length, option.slot};
        }
    }
    return best;
}

}  // namespace

bool StepList::Grow() {
    const uint64_t more = std::min<uint64_t>(uint64_t{capacity} + capacity / 2 + 4096, UINT32_MAX);
    if (more - count < 3 || !entries.Reallocate(static_cast<uint32_t>(more))) {
        return false;
    }
    capacity = static_cast<uint32_t>(more);
    return true;
}

void StepList::Swap(StepList& other) {
    entries.Swap(other.entries);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
}

CostParse::CostParse(bool fullUpdate, bool largeMode, int laneNumber)
    : slotCount(SlotCount(largeMode)),
      live(fullUpdate, largeMode),
      laneCount(std::clamp(laneNumber, 1, kMaxGatherLanes)),
      best(2 * slotCount),
      current(2 * slotCount) {
    if (!choices.Allocate(kWindow) || !costToGo.Allocate(kWindow)) {
        choices.Release();
        costToGo.Release();
    }
    for (int i = 0; i < laneCount; ++i) {
        lanes[i].reset(new (std::nothrow) GatherLane(fullUpdate, largeMode));
    }
    if (laneCount > 1) {
        crew.reset(new (std::nothrow) LaneCrew(laneCount));
    }
}

bool CostParse::Ready() const {
    for (int i = 0; i < laneCount; ++i) {
        if (lanes[i] == nullptr || !lanes[i]->ahead.Ready()) {
            return false;
        }
    }
    return live.Ready() && (laneCount == 1 || crew != nullptr) && choices.Data() != nullptr &&
           costToGo.Data() != nullptr;
}

void CostParse::GatherLane::Reset(const uint8_t* input, uint32_t size) {
    ahead.Reset(input, size);
    aheadAt = 0;
    aheadPosition = 0;
    aheadSymbol = 0;
    aheadLength = 0;
    skipEnd = 0;
}

void CostParse::Start(const uint8_t* area, uint32_t bytes, int costPasses,
                      const SymbolPrices* fixed) {
    pricesFixed = fixed != nullptr;
    if (pricesFixed) {
        prices = *fixed;
    }
    input = area;
    size = bytes;
    passes = costPasses;
    pass = 0;
    done = false;
    best.Clear();
    std::memset(&bestTally, 0, sizeof bestTally);
    live.Reset(input, size);
    coded = 0;
}

bool CostParse::Advance(uint32_t target) {
    const uint64_t passCount = static_cast<uint64_t>(passes) + 1;
    const uint64_t work = uint64_t{target} * passCount;
    while (!done && (target >= size || static_cast<uint64_t>(pass) * size + coded < work)) {
        if (Stopped()) {
            return false;
        }
        if (coded >= size) {
            EndPass();
        } else if (!(pass == 0 ? GreedySteps() : CostRound())) {
            return false;
        }
    }
    return true;
}

// Keeps the parse just made if it has fewer bits than the best, and starts
// the next pass from the best; a pass that found nothing smaller ends the
// parse, since the next one would start from the same parse and prices.
void CostParse::EndPass() {
    const uint32_t mainCount = 2 * slotCount + kLiteralCount;
    const auto bitsOf = [&](const SymbolTally& tally) {
        return pricesFixed ? PricedBits(tally, mainCount, prices) : CodedBits(tally, mainCount);
    };
    if (pass == 0) {
        bestBits = bitsOf(bestTally);
    } else {
        const uint64_t bits = bitsOf(currentTally);
        if (bits >= bestBits) {
            done = true;
            return;
        }
        bestBits = bits;
        best.Swap(current);
        bestTally = currentTally;
    }
    if (pass == passes) {
        done = true;
        return;
    }
    ++pass;
    if (!pricesFixed) {
        SetPrices(bestTally.main, mainCount, prices.main);
        SetPrices(bestTally.length, kLengthSymbolCount, prices.length);
    }
    current.Clear();
    std::memset(&currentTally, 0, sizeof currentTally);
    live.Reset(input, size);
    for (int i = 0; i < laneCount; ++i) {
        lanes[i]->Reset(input, size);
    }
    base = 0;
    gatherEnd = 0;
    coded = 0;
}

// The encoder's own parse, a window's worth of positions.
bool CostParse::GreedySteps() {
    return slotCount == SlotCount(true) ? GreedyWindow<SlotCount(true)>()
                                        : GreedyWindow<SlotCount(false)>();
}

template <uint32_t d>
bool CostParse::GreedyWindow() {
    const uint32_t until = size - coded > kWindow ? coded + kWindow : size;
    while (coded < until) {
        const uint32_t p = coded;
        const SlotHistory::Match match = live.LongestMatch<d>(p);
        uint32_t symbol = LiteralSymbol(d, input[p]);
        uint32_t length = 1;
        SymbolKind kind = SymbolKind::Literal;
        if (match.length >= kMinCopyLength) {
            kind = match.storedLength ? SymbolKind::SlotLengthCopy : SymbolKind::CodedLengthCopy;
            symbol = match.storedLength ? SlotLengthCopySymbol(d, match.offset)
                                        : CodedLengthCopySymbol(match.offset);
            length = match.length;
        }
        if (!best.Append(symbol, length)) {
            return false;
        }
        Count(bestTally, d, symbol, length);
        live.Apply<d>(p, length, kind, match.slot);
        coded = p + length;
    }
    return true;
}

// One window of a cost pass: its choices, its cost-to-go and the steps that
// start far enough before its end.
bool CostParse::CostRound() {
    GatherWindow();
    PriceWindow(coded);
    if (!CodeWindow(gatherEnd == size ? size : gatherEnd - kMargin)) {
        return false;
    }
    // The choices not yet passed move to the window's front.
    const uint32_t from = std::min(coded, gatherEnd);
    std::memmove(choices.Data(), choices.Data() + (from - base),
                 (gatherEnd - from) * sizeof(PositionChoices));
    base = from;
    return true;
}

// Fills the window with the choices of the next positions in the kept
// parse's history, which holds every step of that parse that ends before the
// position.
void CostParse::GatherWindow() {
    const uint32_t from = gatherEnd;
    const uint32_t to = std::min(size, base + kWindow);
    if (to <= from) {
        return;
    }
    if (crew == nullptr) {
        GatherBlocks(*lanes[0], 0, from, to);
    } else {
        crew->Run([&](int lane) { GatherBlocks(*lanes[lane], lane, from, to); });
    }
    gatherEnd = to;
}

// The choices of the positions from ... to - 1 that lie in the lane's blocks.
void CostParse::GatherBlocks(GatherLane& lane, int index, uint32_t from, uint32_t to) {
    for (uint32_t block = from / kGatherBlock; block * kGatherBlock < to; ++block) {
        if (block % static_cast<uint32_t>(laneCount) != static_cast<uint32_t>(index)) {
            continue;
        }
        const uint32_t blockStart = block * kGatherBlock;
        const uint32_t blockEnd = std::min(to, blockStart + kGatherBlock);
        for (uint32_t q = std::max(from, blockStart); q < blockEnd; ++q) {
            if (q == blockStart) {
                lane.skipEnd = 0;
            }
            while (lane.aheadPosition + lane.aheadLength <= q && lane.aheadAt < best.End()) {
                if (lane.aheadLength != 0) {
                    lane.ahead.Apply(lane.aheadPosition, lane.aheadLength, lane.aheadSymbol);
                    lane.aheadPosition += lane.aheadLength;
                }
                lane.aheadSymbol = best.Next(lane.aheadAt, lane.aheadLength);
            }
            PositionChoices& here = choices[q - base];
            if (q < lane.skipEnd) {
                here.codedCount = 0;
                here.slotLengthCount = 0;
                if (lane.skipEnd - q >= kMinCopyLength) {
                    here.coded[0] = StepOption{lane.skipEnd - q, lane.skipPrice, 0};
                    here.codedCount = 1;
                }
            } else {
                Gather(lane.ahead, input, size, q, prices, here);
                if (here.codedCount > 0 && here.coded[0].length >= kNiceLength) {
                    lane.skipEnd = q + here.coded[0].length;
                    lane.skipPrice = here.coded[0].price;
                }
            }
        }
    }
}

void CostParse::PriceWindow(uint32_t from) {
    for (uint32_t q = gatherEnd; q-- > from;) {
        const uint32_t literal = prices.main[LiteralSymbol(slotCount, input[q])];
        costToGo[q - base] = Cheapest(choices[q - base], literal, prices, [&](uint32_t length) {
                                 return CostToGo(q + length);
                             }).total;
    }
}

// Codes the steps that start before until, each in the live history.
bool CostParse::CodeWindow(uint32_t until) {
    PositionChoices here;
    while (coded < until) {
        const uint32_t p = coded;
        Gather(live, input, size, p, prices, here);
        Pick pick{0, SymbolKind::Literal, 1, 0};
        if (here.codedCount > 0 && here.coded[0].length >= kNiceLength) {
            pick = Pick{0, SymbolKind::CodedLengthCopy, here.coded[0].length, here.coded[0].slot};
        } else {
            const uint32_t literal = prices.main[LiteralSymbol(slotCount, input[p])];
            pick = Cheapest(here, literal, prices,
                            [&](uint32_t length) { return CostToGo(p + length); });
        }
        uint32_t symbol = LiteralSymbol(slotCount, input[p]);
        if (pick.kind != SymbolKind::Literal) {
            const uint32_t offset = live.Offset(input[p - 1], pick.slot);
            symbol = pick.kind == SymbolKind::SlotLengthCopy
                         ? SlotLengthCopySymbol(slotCount, offset)
                         : CodedLengthCopySymbol(offset);
        }
        if (!current.Append(symbol, pick.length)) {
            return false;
        }
        Count(currentTally, slotCount, symbol, pick.length);
        live.Apply(p, pick.length, symbol);
        coded = p + pick.length;
    }
    return true;
}
