// What a StreamEncoder holds: the history of the current segment, the symbol
// writer, and the cost parses with the segments in hand.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "codec/byte_sink.h"
#include "codec/segment_window_internal.h"
#include "codec/slot_history_internal.h"
#include "codec/stream_encoder.h"
#include "codec/symbol_writer_internal.h"

class BlockParses;
class SegmentParse;
class StepList;
struct SymbolPrices;

struct StreamEncoder::State {
    State(ByteSink& sink, bool fullUpdate, bool largeMode, int costPasses, int parseWorkers);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void WatchCancel(const std::atomic<bool>* flag);
    int SegmentsInHand() const;
    void Queue(const uint8_t* input, int32_t size, bool greedy);
    void Next();
    bool ResetFrom(SegmentSource& source, int32_t size, bool greedy, uint32_t windowBytes);
    void EncodeUntil(int32_t target);

    template <uint32_t d>
    void EncodeSteps(int32_t target);
    template <uint32_t d>
    void EncodeWindowSteps(int32_t target);
    template <uint32_t d>
    void EncodeBlockSteps(int32_t target);
    template <uint32_t d>
    bool TakeWindowStep(uint32_t p, const SlotHistory::Match& match, uint32_t* length);
    // The symbols of one greedy step to the writer: the literal byte below
    // kMinCopyLength, else the match's copy. Gives the step's kind and length.
    template <uint32_t d>
    SymbolKind PutGreedyStep(const SlotHistory::Match& match, uint8_t literal, uint32_t* length);
    bool NextPlannedStep();
    void PriceByCodes();
    void EncodeGreedy(int32_t target);
    void EncodeParsed(int32_t target);
    void EndSegment();
    void BeginParses();

    uint16_t slotCount;
    SlotHistory history;
    const uint8_t* input = nullptr;
    int32_t inputSize = 0;
    int32_t coded = 0;
    SymbolWriter writer;
    bool ready = false;
    bool cancelled = false;  // a parse stopped on the cancel flag
    // The current segment comes from a source through the window.
    bool windowed = false;
    SegmentWindow window;
    uint32_t windowCapacity = 0;
    bool readFailed = false;  // a block or the window could not be read; stays set
    const std::atomic<bool>* cancelFlag = nullptr;
    // The blocks' parses of a windowed segment with cost passes, the block
    // whose steps are coded, the next of them and where the step being
    // coded ends; a block without a parse is coded greedily.
    int blockWorkers = 1;
    std::unique_ptr<BlockParses> blocks;
    bool blocked = false;
    uint32_t blockBytes = 0;
    uint32_t blockIndex = 0;
    const StepList* blockSteps = nullptr;
    const SymbolPrices* blockPrices = nullptr;
    bool blockGreedy = false;
    bool blockPricesPending = false;  // the codes not yet fixed
    uint32_t stepAt = 0;
    uint32_t planEnd = 0;
    // A segment in hand: the current one, or one queued after it, with its
    // number in the stream and the parse it holds once that began.
    struct HeldSegment {
        const uint8_t* input;
        int32_t size;
        bool greedy;  // parsed greedily although cost passes were asked for
        uint32_t ordinal;
        SegmentParse* parse;
    };

    // The cost parses, when asked for (as many as segments may be in hand),
    // and the ones no segment holds; a segment that could not be parsed goes
    // greedily.
    int costPasses;
    bool onWorkers = false;
    int parseCount = 0;
    int freeCount = 0;
    std::unique_ptr<SegmentParse> parses[kParseAhead];
    SegmentParse* freeParses[kParseAhead] = {};
    // The codes, once fixed, as prices, and the segment they were fixed in
    // (-1 before).
    std::unique_ptr<SymbolPrices> fixedPrices;
    int64_t codesFixedIn = -1;
    // The current segment (none before the first Reset or Next), and the
    // ring of those queued after it.
    bool hasCurrent = false;
    HeldSegment current{};
    HeldSegment queued[kParseAhead] = {};
    int queuedFirst = 0;
    int queuedCount = 0;
    uint32_t nextOrdinal = 0;
    bool parseComplete = false;
    bool parseFailed = false;
    uint32_t parsedAt = 0;  // the entry of the next step
};
