#include "codec/stream_encoder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "codec/cost_parse_internal.h"
#include "codec/match_length_internal.h"
#include "codec/segment_parse_internal.h"
#include "codec/stream_format.h"

namespace {

constexpr uint32_t kPairCount = kContextCount * 256;
// The store entries of one step at most: the main symbol of a copy and the
// two halves of its length value.
constexpr uint32_t kMostEntriesPerStep = 3;

}  // namespace

StreamEncoder::StreamEncoder(ByteSink& sink, bool fullUpdate, bool largeMode, int costPasses,
                             int parseWorkers)
    : slotCount(static_cast<uint16_t>(SlotCount(largeMode))),
      writer(sink, largeMode),
      fullUpdate(fullUpdate),
      costPasses(costPasses) {
    std::fill_n(registrations, kContextCount, uint32_t{0});
    ready = slots.Allocate(kContextCount * slotCount) && pairHead.Allocate(kPairCount) &&
            writer.Ready();
    if (costPasses > 0) {
        fixedPrices.reset(new (std::nothrow) SymbolPrices);
        const int wanted = fixedPrices == nullptr ? 0 : std::clamp(parseWorkers, 1, kParseAhead);
        // With workers, each parse also gathers its lookahead on helpers: the
        // slowest segment sets the pace once the others are done.
        const int lanes = wanted > 1 ? kMaxGatherLanes : 1;
        while (parseCount < wanted) {
            std::unique_ptr<SegmentParse> parse(new (std::nothrow)
                                                    SegmentParse(fullUpdate, largeMode, lanes));
            if (parse == nullptr || !parse->Ready()) {
                break;
            }
            freeParses[freeCount++] = parse.get();
            parses[parseCount++] = std::move(parse);
        }
        onWorkers = parseCount > 1;
    }
}

StreamEncoder::~StreamEncoder() = default;

void StreamEncoder::WatchCancel(const std::atomic<bool>* flag) {
    for (int i = 0; i < parseCount; ++i) {
        parses[i]->WatchStop(flag);
    }
}

void StreamEncoder::Reset(const uint8_t* area, int32_t size, bool greedy) {
    Queue(area, size, greedy);
    Next();
}

int StreamEncoder::SegmentsInHand() const {
    return std::max(parseCount, 1);
}

void StreamEncoder::Queue(const uint8_t* area, int32_t size, bool greedy) {
    HeldSegment& segment = queued[(queuedFirst + queuedCount) % kParseAhead];
    segment = HeldSegment{area, size, greedy, nextOrdinal++, nullptr};
    ++queuedCount;
    BeginParses();
}

void StreamEncoder::Next() {
    EndSegment();
    current = queued[queuedFirst];
    queuedFirst = (queuedFirst + 1) % kParseAhead;
    --queuedCount;
    hasCurrent = true;
    std::fill_n(registrations, kContextCount, uint32_t{0});
    input = current.input;
    inputSize = current.size;
    coded = 0;
    contextPosition = 0;
    parseComplete = false;
    parseFailed = false;
    parsedAt = 0;
    BeginParses();
}

// The current segment is through: its parse is free again, and whether the
// codes were fixed by its end decides the prices of the segments
// kParseAhead after it.
void StreamEncoder::EndSegment() {
    if (!hasCurrent) {
        return;
    }
    if (current.parse != nullptr) {
        current.parse->Stop();
        freeParses[freeCount++] = current.parse;
        current.parse = nullptr;
    }
    if (codesFixedIn < 0 && fixedPrices != nullptr && writer.CodesFixed()) {
        codesFixedIn = current.ordinal;
        const uint32_t mainCount = 2u * slotCount + kLiteralCount;
        for (uint32_t s = 0; s < mainCount; ++s) {
            fixedPrices->main[s] = writer.MainCodeLength(s) << kPriceFractionBits;
        }
        for (uint32_t s = 0; s < kLengthSymbolCount; ++s) {
            fixedPrices->length[s] = writer.LengthCodeLength(s) << kPriceFractionBits;
        }
    }
}

// Gives the segments in hand, in stream order, the free parses. A segment's
// parse begins only once every segment kParseAhead or more before it has
// ended, since those decide its prices; all before the current one have. On
// workers, a greedy segment gets a parse too: its greedy pass alone, the very
// steps the encoder would take, found meanwhile.
void StreamEncoder::BeginParses() {
    const uint32_t ended = hasCurrent ? current.ordinal : 0;
    const auto begin = [&](HeldSegment& segment) {
        if ((segment.greedy && !onWorkers) || segment.size == 0 || segment.parse != nullptr) {
            return true;
        }
        if (freeCount == 0 || segment.ordinal >= ended + kParseAhead) {
            return false;
        }
        segment.parse = freeParses[--freeCount];
        const bool fixed =
            codesFixedIn >= 0 && codesFixedIn + kParseAhead <= int64_t{segment.ordinal};
        segment.parse->Begin(segment.input, static_cast<uint32_t>(segment.size),
                             segment.greedy ? 0 : costPasses, fixed ? fixedPrices.get() : nullptr,
                             onWorkers);
        return true;
    };
    if (hasCurrent && !begin(current)) {
        return;
    }
    for (int i = 0; i < queuedCount; ++i) {
        if (!begin(queued[(queuedFirst + i) % kParseAhead])) {
            return;
        }
    }
}

void StreamEncoder::EncodeUntil(int32_t target) {
    if (!ready) {
        return;
    }
    if (target > inputSize) {
        target = inputSize;
    }
    if (current.parse != nullptr && !parseFailed) {
        EncodeParsed(target);
    } else {
        EncodeGreedy(target);
    }
}

// The greedy steps until target bytes are coded, told to the writer as they
// are coded. Where the store might fill before target, in runs short enough
// that it cannot, down to single steps: the codes fixed then rest on the
// bytes coded before the step that filled it, whatever the targets, as
// with the parsed steps.
void StreamEncoder::EncodeGreedy(int32_t target) {
    while (coded < target) {
        const uint32_t safe = std::max(writer.StoreRoom() / kMostEntriesPerStep, uint32_t{1});
        const int32_t until = safe < static_cast<uint32_t>(target - coded)
                                  ? coded + static_cast<int32_t>(safe)
                                  : target;
        const int32_t from = coded;
        if (slotCount == SlotCount(true)) {
            EncodeSteps<SlotCount(true)>(until);
        } else {
            EncodeSteps<SlotCount(false)>(until);
        }
        writer.Cover(static_cast<uint32_t>(coded - from), current.greedy);
    }
}

// The steps of the cost parse until target bytes are coded. The parse goes
// over the whole segment several times before its first step is known: each
// call waits for (or does) the share of that work that target is of the
// segment, so that the caller's progress and cancel keep their pace, and the
// steps go to the writer once the parse is complete. When memory runs out,
// the segment goes greedily from its start: nothing of it has reached the
// writer then.
void StreamEncoder::EncodeParsed(int32_t target) {
    if (!parseComplete) {
        switch (current.parse->Reach(static_cast<uint32_t>(target))) {
        case SegmentParse::State::Failed:
            parseFailed = true;
            EncodeGreedy(target);
            return;
        case SegmentParse::State::Stopped:
            cancelled = true;
            return;
        case SegmentParse::State::Working:
            return;
        case SegmentParse::State::Complete:
            parseComplete = true;
            break;
        }
    }
    const StepList& steps = current.parse->Steps();
    while (coded < target) {
        uint32_t length = 0;
        const uint32_t symbol = steps.Next(parsedAt, length);
        writer.PutMainSymbol(symbol);
        if (KindOf(slotCount, symbol) == SymbolKind::CodedLengthCopy) {
            writer.PutLengthValue(length - kMinCopyLength);
        }
        coded += static_cast<int32_t>(length);
        // Step by step: when the parse is complete depends on its worker.
        writer.Cover(length, current.greedy);
    }
}

// The steps until target bytes are coded. The slot count is a template
// argument, and the positions and tables live in locals: constants and
// registers, not members that every store to a table might have changed.
template <uint32_t d>
void StreamEncoder::EncodeSteps(int32_t target) {
    const uint8_t* const in = input;
    const uint32_t size = static_cast<uint32_t>(inputSize);
    SlotRecord* const table = slots.Data();
    const int16_t* const heads = pairHead.Data();
    uint32_t p = static_cast<uint32_t>(coded);
    int32_t x = contextPosition;
    while (p < static_cast<uint32_t>(target)) {
        const uint32_t c = in[x];
        SlotRecord* row = table + c * d;
        const uint32_t count = registrations[c];
        const uint32_t r = count & (d - 1u);

        // The longest match among the slots of c whose run starts with
        // in[p]; the first one in chain order wins among equally long ones.
        uint32_t best = 0;
        uint32_t bestSlot = 0;
        if (p > 0 && count > 0) {
            const uint32_t limit = size - p;
            const uint8_t* const here = in + p;
            // Most candidates fail on their byte at offset best: the walk
            // tests that byte against one held in a register, through a base
            // that already includes best, and reads nothing else of a
            // rejected slot but its position and its link.
            const uint8_t* atBest = in;
            uint8_t wanted = here[0];
            // A signed index as wide as a pointer: the link widens once, on
            // its load.
            std::ptrdiff_t s = heads[c * 256 + wanted];
            while (s >= 0) {
                const SlotRecord& slot = row[s];
                if (atBest[slot.position] == wanted) {
                    const uint32_t length = MatchLength(in + slot.position, here, limit);
                    if (length > best) {
                        best = length;
                        bestSlot = static_cast<uint32_t>(s);
                        if (best >= limit) {
                            break;
                        }
                        atBest = in + best;
                        wanted = here[best];
                    }
                }
                s = slot.next;
            }
        }

        uint32_t stepLength = 1;
        if (best < kMinCopyLength) {
            writer.PutMainSymbol(LiteralSymbol(d, in[p]));
        } else {
            stepLength = best;
            const uint32_t offset = (bestSlot + d - r) & (d - 1u);
            if (row[bestSlot].length == best) {
                // The used entry leaves the ring and the oldest one survives
                // in its place, as the decoder does.
                if (count > r) {  // the ring has wrapped: slot r is in use
                    MoveSlot<d>(c, bestSlot, r);
                }
                writer.PutMainSymbol(SlotLengthCopySymbol(d, offset));
            } else {
                writer.PutMainSymbol(CodedLengthCopySymbol(offset));
                writer.PutLengthValue(best - kMinCopyLength);
            }
        }
        p += stepLength;

        // A literal registers the length its search found (0 or 1): never the
        // length of a later copy, so it never turns into a slot-length copy.
        const int32_t last = static_cast<int32_t>(p) - 1;
        if (last > x) {
            Register<d>(x, best);
            ++x;
            if (!fullUpdate) {
                x = last;
                continue;
            }
            uint32_t remaining = best - 1;
            for (; x < last; ++x, --remaining) {
                const uint32_t inner = in[x];
                if (registrations[inner] < d) {  // its ring has not wrapped
                    Register<d>(x, remaining);
                }
            }
        }
    }
    coded = static_cast<int32_t>(p);
    contextPosition = x;
}

// The run that starts at x + 1 goes into the next slot of context input[x].
template <uint32_t d>
void StreamEncoder::Register(int32_t x, uint32_t length) {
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
    slot.position = static_cast<uint32_t>(x + 1);
    slot.length = length;
    registrations[c] = count + 1;
}

// Slot to takes over the entry of slot from, and heads the chain of its new
// first byte.
template <uint32_t d>
void StreamEncoder::MoveSlot(uint32_t context, uint32_t to, uint32_t from) {
    SlotRecord* row = slots.Data() + context * d;
    Unlink<d>(context, to);
    Link<d>(context, to, input[row[from].position]);
    row[to].position = row[from].position;
    row[to].length = row[from].length;
}

// Needs the slot's old position: its first byte names the chain it is in.
template <uint32_t d>
void StreamEncoder::Unlink(uint32_t context, uint32_t slot) {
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
        pairHead[context * 256 + input[row[slot].position]] = n;
    }
}

template <uint32_t d>
void StreamEncoder::Link(uint32_t context, uint32_t slot, uint8_t byte) {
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
