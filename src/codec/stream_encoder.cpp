#include "codec/stream_encoder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "codec/cost_parse_internal.h"
#include "codec/segment_parse_internal.h"
#include "codec/stream_encoder_internal.h"
#include "codec/stream_format.h"

namespace {

// The store entries of one step at most: the main symbol of a copy and the
// two halves of its length value.
constexpr uint32_t kMostEntriesPerStep = 3;

}  // namespace

StreamEncoder::State::State(ByteSink& sink, bool fullUpdate, bool largeMode, int costPasses,
                            int parseWorkers)
    : slotCount(static_cast<uint16_t>(SlotCount(largeMode))),
      history(fullUpdate, largeMode),
      writer(sink, largeMode),
      costPasses(costPasses) {
    ready = history.Ready() && writer.Ready();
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

StreamEncoder::State::~State() = default;

StreamEncoder::StreamEncoder(ByteSink& sink, bool fullUpdate, bool largeMode, int costPasses,
                             int parseWorkers)
    : state(new (std::nothrow) State(sink, fullUpdate, largeMode, costPasses, parseWorkers)) {}

StreamEncoder::~StreamEncoder() = default;

bool StreamEncoder::Ready() const {
    return state != nullptr && state->ready;
}

void StreamEncoder::WatchCancel(const std::atomic<bool>* flag) {
    if (state != nullptr) {
        state->WatchCancel(flag);
    }
}

void StreamEncoder::Reset(const uint8_t* area, int32_t size, bool greedy) {
    Queue(area, size, greedy);
    Next();
}

int StreamEncoder::SegmentsInHand() const {
    return state == nullptr ? 1 : state->SegmentsInHand();
}

void StreamEncoder::Queue(const uint8_t* area, int32_t size, bool greedy) {
    if (state != nullptr) {
        state->Queue(area, size, greedy);
    }
}

void StreamEncoder::Next() {
    if (state != nullptr) {
        state->Next();
    }
}

void StreamEncoder::Forecast(uint64_t plainBytes, uint64_t compressedBytes) {
    if (state != nullptr) {
        state->writer.Forecast(plainBytes, compressedBytes);
    }
}

void StreamEncoder::EncodeUntil(int32_t target) {
    if (Ready()) {
        state->EncodeUntil(target);
    }
}

FinishResult StreamEncoder::Finish() {
    if (state == nullptr) {
        return FinishResult::NoCodeTables;
    }
    // A stopped stream is incomplete: nothing of it is worth writing out.
    if (state->cancelled) return FinishResult::NoCodeTables;
    const FinishResult written = state->writer.Finish();
    return state->ready ? written : FinishResult::NoCodeTables;
}

const std::vector<uint64_t>& StreamEncoder::SegmentStarts() const {
    static const std::vector<uint64_t> none;
    return state == nullptr ? none : state->writer.SegmentStarts();
}

bool StreamEncoder::Stopped() const {
    return state != nullptr && state->cancelled;
}

void StreamEncoder::State::WatchCancel(const std::atomic<bool>* flag) {
    for (int i = 0; i < parseCount; ++i) {
        parses[i]->WatchStop(flag);
    }
}

int StreamEncoder::State::SegmentsInHand() const {
    return std::max(parseCount, 1);
}

void StreamEncoder::State::Queue(const uint8_t* area, int32_t size, bool greedy) {
    HeldSegment& segment = queued[(queuedFirst + queuedCount) % kParseAhead];
    segment = HeldSegment{area, size, greedy, nextOrdinal++, nullptr};
    ++queuedCount;
    BeginParses();
}

void StreamEncoder::State::Next() {
    EndSegment();
    writer.MarkSegment();
    current = queued[queuedFirst];
    queuedFirst = (queuedFirst + 1) % kParseAhead;
    --queuedCount;
    hasCurrent = true;
    input = current.input;
    inputSize = current.size;
    history.Reset(input, static_cast<uint32_t>(std::max(inputSize, int32_t{0})));
    coded = 0;
    parseComplete = false;
    parseFailed = false;
    parsedAt = 0;
    BeginParses();
}

// The current segment is through: its parse is free again, and whether the
// codes were fixed by its end decides the prices of the segments
// kParseAhead after it.
void StreamEncoder::State::EndSegment() {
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
void StreamEncoder::State::BeginParses() {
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

void StreamEncoder::State::EncodeUntil(int32_t target) {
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
void StreamEncoder::State::EncodeGreedy(int32_t target) {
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
void StreamEncoder::State::EncodeParsed(int32_t target) {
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

// The greedy steps until target bytes are coded. The slot count is a
// template argument, so that the search and the registrations hold it as a
// constant.
template <uint32_t d>
void StreamEncoder::State::EncodeSteps(int32_t target) {
    uint32_t p = static_cast<uint32_t>(coded);
    while (p < static_cast<uint32_t>(target)) {
        const SlotHistory::Match match = history.LongestMatch<d>(p);
        uint32_t length = 1;
        SymbolKind kind = SymbolKind::Literal;
        if (match.length < kMinCopyLength) {
            writer.PutMainSymbol(LiteralSymbol(d, input[p]));
        } else {
            length = match.length;
            if (match.storedLength) {
                kind = SymbolKind::SlotLengthCopy;
                writer.PutMainSymbol(SlotLengthCopySymbol(d, match.offset));
            } else {
                kind = SymbolKind::CodedLengthCopy;
                writer.PutMainSymbol(CodedLengthCopySymbol(match.offset));
                writer.PutLengthValue(length - kMinCopyLength);
            }
        }
        history.Apply<d>(p, length, kind, match.slot);
        p += length;
    }
    coded = static_cast<int32_t>(p);
}
