#include "codec/stream_encoder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "codec/block_parses_internal.h"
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

void StreamEncoder::Reset(SegmentSource& source, int32_t size, bool greedy, uint32_t windowBytes) {
    if (state != nullptr && !state->ResetFrom(source, size, greedy, windowBytes)) {
        state->ready = false;
    }
}

bool StreamEncoder::ReadFailed() const {
    return state != nullptr && (state->readFailed || (state->windowed && state->window.Failed()));
}

void StreamEncoder::BlockWorkers(int workers) {
    if (state != nullptr) {
        state->blockWorkers = std::max(workers, 1);
    }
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
    if (state->cancelled || ReadFailed()) return FinishResult::NoCodeTables;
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
    cancelFlag = flag;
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
    windowed = false;
    input = current.input;
    inputSize = current.size;
    history.Reset(input, static_cast<uint32_t>(std::max(inputSize, int32_t{0})));
    coded = 0;
    parseComplete = false;
    parseFailed = false;
    parsedAt = 0;
    BeginParses();
}

// As Next after a Queue, with the window in place of the input. False when
// the window's memory is not available.
bool StreamEncoder::State::ResetFrom(SegmentSource& source, int32_t size, bool greedy,
                                     uint32_t windowBytes) {
    EndSegment();
    writer.MarkSegment();
    if (windowCapacity != std::max(windowBytes, SegmentWindow::kLeastCapacity)) {
        if (!window.Allocate(windowBytes)) return false;
        windowCapacity = std::max(windowBytes, SegmentWindow::kLeastCapacity);
    }
    current = HeldSegment{nullptr, size, greedy, nextOrdinal++, nullptr};
    hasCurrent = true;
    windowed = true;
    inputSize = std::max(size, int32_t{0});
    window.Begin(source, static_cast<uint32_t>(inputSize));
    blocked = false;
    if (costPasses > 0 && !greedy) {
        if (blocks == nullptr) {
            blocks.reset(new (std::nothrow) BlockParses(
                history.FullUpdate(), slotCount == SlotCount(true), costPasses, blockWorkers));
            if (blocks != nullptr) {
                blocks->WatchStop(cancelFlag);
            }
        }
        blocked = blocks != nullptr && blocks->Ready();
    }
    if (blocked) {
        blockBytes = std::max(windowCapacity / 4, uint32_t{1024});
        blocks->Begin(source, static_cast<uint32_t>(inputSize), blockBytes);
        // As a segment is priced by codes fixed far enough before it, so is
        // a block: the codes fixed before the segment, or in the blocks
        // kMostBlocksInHand or more before it.
        blockPricesPending = fixedPrices != nullptr;
        if (codesFixedIn >= 0 && codesFixedIn + kParseAhead <= int64_t{current.ordinal}) {
            blocks->FixPrices(*fixedPrices, 0);
            blockPricesPending = false;
        }
        blockIndex = 0;
        blockSteps = nullptr;
        blockGreedy = false;
        planEnd = 0;
    }
    window.Cover(0, std::min<uint32_t>(static_cast<uint32_t>(inputSize), window.Reach()));
    input = window.Bias();
    history.Reset(input, static_cast<uint32_t>(inputSize));
    coded = 0;
    parseComplete = false;
    parseFailed = false;
    parsedAt = 0;
    return true;
}

// The current segment is through: its parse is free again, and whether the
// codes were fixed by its end decides the prices of the segments
// kParseAhead after it.
void StreamEncoder::State::EndSegment() {
    if (!hasCurrent) {
        return;
    }
    // Once a read failed, it stays failed: the stream lacks those bytes.
    if (windowed && window.Failed()) {
        readFailed = true;
    }
    if (current.parse != nullptr) {
        current.parse->Stop();
        freeParses[freeCount++] = current.parse;
        current.parse = nullptr;
    }
    if (codesFixedIn < 0 && fixedPrices != nullptr && writer.CodesFixed()) {
        codesFixedIn = current.ordinal;
        PriceByCodes();
    }
}

void StreamEncoder::State::PriceByCodes() {
    const uint32_t mainCount = 2u * slotCount + kLiteralCount;
    for (uint32_t s = 0; s < mainCount; ++s) {
        fixedPrices->main[s] = writer.MainCodeLength(s) << kPriceFractionBits;
    }
    for (uint32_t s = 0; s < kLengthSymbolCount; ++s) {
        fixedPrices->length[s] = writer.LengthCodeLength(s) << kPriceFractionBits;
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
    if (windowed && blocked) {
        if (slotCount == SlotCount(true)) {
            EncodeBlockSteps<SlotCount(true)>(target);
        } else {
            EncodeBlockSteps<SlotCount(false)>(target);
        }
    } else if (current.parse != nullptr && !parseFailed) {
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
        if (windowed) {
            if (slotCount == SlotCount(true)) {
                EncodeWindowSteps<SlotCount(true)>(until);
            } else {
                EncodeWindowSteps<SlotCount(false)>(until);
            }
        } else if (slotCount == SlotCount(true)) {
            EncodeSteps<SlotCount(true)>(until);
        } else {
            EncodeSteps<SlotCount(false)>(until);
        }
        writer.Cover(static_cast<uint32_t>(coded - from), current.greedy);
        if (windowed && window.Failed()) {
            return;
        }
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
SymbolKind StreamEncoder::State::PutGreedyStep(const SlotHistory::Match& match, uint8_t literal,
                                               uint32_t* length) {
    if (match.length < kMinCopyLength) {
        writer.PutMainSymbol(LiteralSymbol(d, literal));
        *length = 1;
        return SymbolKind::Literal;
    }
    *length = match.length;
    if (match.storedLength) {
        writer.PutMainSymbol(SlotLengthCopySymbol(d, match.offset));
        return SymbolKind::SlotLengthCopy;
    }
    writer.PutMainSymbol(CodedLengthCopySymbol(match.offset));
    writer.PutLengthValue(match.length - kMinCopyLength);
    return SymbolKind::CodedLengthCopy;
}

template <uint32_t d>
void StreamEncoder::State::EncodeSteps(int32_t target) {
    uint32_t p = static_cast<uint32_t>(coded);
    while (p < static_cast<uint32_t>(target)) {
        const SlotHistory::Match match = history.LongestMatch<d>(p);
        uint32_t length = 1;
        const SymbolKind kind = PutGreedyStep<d>(match, input[p], &length);
        history.Apply<d>(p, length, kind, match.slot);
        p += length;
    }
    coded = static_cast<int32_t>(p);
}

// The greedy steps over the window, as EncodeSteps over the whole segment:
// before each step the window holds the context byte and a quarter of the
// window ahead.
template <uint32_t d>
void StreamEncoder::State::EncodeWindowSteps(int32_t target) {
    const uint32_t size = static_cast<uint32_t>(inputSize);
    uint32_t p = static_cast<uint32_t>(coded);
    while (p < static_cast<uint32_t>(target)) {
        if (!window.Cover(p == 0 ? 0 : p - 1, std::min(size, p + window.Reach()))) {
            break;
        }
        input = window.Bias();
        history.Rebase(input);
        const SlotHistory::Match match = history.LongestMatchIn<d>(p, window);
        uint32_t length = 0;
        if (window.Failed() || !TakeWindowStep<d>(p, match, &length)) {
            break;
        }
        p += length;
    }
    coded = static_cast<int32_t>(p);
}

// The match at p (a literal below kMinCopyLength) to the writer and the
// history; the registrations inside a copy go in parts that the window
// holds. False when the window could not be read: the step is lost.
template <uint32_t d>
bool StreamEncoder::State::TakeWindowStep(uint32_t p, const SlotHistory::Match& match,
                                          uint32_t* taken) {
    uint32_t length = 1;
    const SymbolKind kind = PutGreedyStep<d>(match, input[p], &length);
    *taken = length;
    if (p == 0) {
        return true;
    }
    history.ApplyHead<d>(p, length, kind, match.slot);
    const uint32_t last = p + length - 1;
    for (uint32_t x = p; history.FullUpdate() && x < last;) {
        const uint32_t to = std::min(last, x + window.Reach());
        if (!window.Cover(x, to + 1)) {
            return false;
        }
        input = window.Bias();
        history.Rebase(input);
        history.RegisterInside<d>(p, length, x, to);
        x = to;
    }
    return true;
}

// The steps of the blocks' parses, each coded in the segment's history by
// its length, from the slot its block's prices make cheapest; what the
// history does not give of a step, greedily within the step. Where the
// history holds a match longer than the whole step from before the block's
// start, which the block's parse could not see, that match is taken
// instead, and the steps go on from where it ends.
template <uint32_t d>
void StreamEncoder::State::EncodeBlockSteps(int32_t target) {
    const uint32_t size = static_cast<uint32_t>(inputSize);
    uint32_t p = static_cast<uint32_t>(coded);
    while (p < static_cast<uint32_t>(target)) {
        while (planEnd <= p) {
            if (!NextPlannedStep()) {
                coded = static_cast<int32_t>(p);
                return;
            }
        }
        if (!window.Cover(p == 0 ? 0 : p - 1, std::min(size, p + window.Reach()))) {
            break;
        }
        input = window.Bias();
        history.Rebase(input);
        const uint32_t wanted = planEnd - p;
        SlotHistory::Match match = history.LongestMatchIn<d>(p, window);
        if (match.length <= wanted || history.RunStart(p, match.slot) >= blockIndex * blockBytes) {
            match = SlotHistory::Match{0, 0, 0, false};
            if (wanted >= kMinCopyLength) {
                match = blockGreedy ? history.LongestMatchIn<d>(p, window, wanted)
                                    : history.CopyIn<d>(p, wanted, blockPrices->main,
                                                        blockPrices->length, window);
            }
        }
        uint32_t length = 0;
        if (window.Failed() || !TakeWindowStep<d>(p, match, &length)) {
            break;
        }
        writer.Cover(length, false);
        p += length;
    }
    coded = static_cast<int32_t>(p);
}

// The next step of the blocks' parses, after the one that ends at planEnd:
// false when a parse stopped on the cancel flag or a block could not be
// read.
bool StreamEncoder::State::NextPlannedStep() {
    for (;;) {
        if (blockSteps == nullptr && !blockGreedy) {
            switch (blocks->Wait(blockIndex, &blockSteps, &blockPrices)) {
                case BlockParses::State::parsed:
                    break;
                case BlockParses::State::failed:
                    blockSteps = nullptr;
                    blockGreedy = true;
                    planEnd =
                        std::min(static_cast<uint32_t>(inputSize), (blockIndex + 1) * blockBytes);
                    return true;
                case BlockParses::State::stopped:
                    cancelled = true;
                    return false;
                case BlockParses::State::readFailed:
                    readFailed = true;
                    return false;
            }
            stepAt = 0;
        }
        if (!blockGreedy && stepAt < blockSteps->End()) {
            uint32_t length = 0;
            blockSteps->Next(stepAt, length);
            planEnd += length;
            return true;
        }
        if (blockPricesPending && writer.CodesFixed()) {
            PriceByCodes();
            blocks->FixPrices(*fixedPrices, blockIndex + kMostBlocksInHand);
            blockPricesPending = false;
        }
        blocks->Done(blockIndex);
        ++blockIndex;
        blockSteps = nullptr;
        blockGreedy = false;
    }
}
