// Turns bytes into the compressed stream, segment by segment. For every
// position it finds the longest earlier match among the slots of the context
// byte, chooses a literal, a coded-length copy or a slot-length copy, and
// keeps the history exactly as the decoder will rebuild it. With cost passes
// it parses each segment whole at its first EncodeUntil instead, choosing the
// steps by their cost in bits (cost_parse_internal.h), and hands the steps on
// as the targets grow. With parse workers, the segments after the current
// one can be handed in ahead (Queue), and their cost parses run on worker
// threads meanwhile; the stream is the same as with one segment at a time.
// The caller owns the input of a segment and keeps it unchanged until the
// segment is coded, or the encoder is gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "codec/byte_sink.h"
#include "codec/owned_array.h"
#include "codec/symbol_writer_internal.h"

class SegmentParse;
struct SymbolPrices;
struct HistoryProbe;

// Segments may be parsed this many ahead of the one being coded. A segment is
// priced by the stream's fixed codes only when they were fixed this many
// segments before it, so that the stream does not depend on how many are
// parsed at once.
constexpr int kParseAhead = 8;

class StreamEncoder {
  public:
    // costPasses 0 is the greedy parse; 1 or more the cost parse with that
    // many passes at most, each starting from the best parse before it, so
    // that more passes never give a larger segment. Without the memory for
    // the cost parse the encoder parses greedily. parseWorkers above 1 (at
    // most kParseAhead) parse that many segments at once, each on a thread.
    StreamEncoder(ByteSink& sink, bool fullUpdate, bool largeMode, int costPasses = 0,
                  int parseWorkers = 1);
    ~StreamEncoder();
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    // False when a table could not be allocated: nothing is coded then, and
    // Finish reports the stream as not codable.
    bool Ready() const { return ready; }

    // Before the first segment: once flag is raised (on any thread), the
    // running cost parses stop within a window of positions, and EncodeUntil
    // returns without coding what waited for them, so that the caller comes
    // to its cancel check at once; the stream is then incomplete and Finish
    // says so. A greedy segment goes on to the target. Null: never.
    void WatchCancel(const std::atomic<bool>* flag);

    // Starts a segment over size bytes at input, with an empty history;
    // greedy: parsed greedily even when cost passes were asked for (data
    // that no parse makes smaller).
    void Reset(const uint8_t* input, int32_t size, bool greedy = false);
    // How many segments may be in hand at once: the current one and those
    // queued after it (1 without parse workers).
    int SegmentsInHand() const;
    // Hands in the segment after the current one and those queued before it
    // (as Reset takes it); its parse may begin at once on a worker.
    void Queue(const uint8_t* input, int32_t size, bool greedy = false);
    // The oldest queued segment becomes the current one, as after Reset.
    void Next();
    // What the whole stream will code, so that codes fixed before its end
    // suit all of it (SymbolWriter::Forecast): plainBytes in segments as
    // Reset gets them by default, compressedBytes in greedy ones.
    void Forecast(uint64_t plainBytes, uint64_t compressedBytes) {
        writer.Forecast(plainBytes, compressedBytes);
    }
    // Codes whole steps until at least target bytes of the segment are coded.
    void EncodeUntil(int32_t target);
    // Ends the stream: writes the code tables, every stored symbol and the
    // last bytes; nothing may be coded after it. NoCodeTables when a code
    // length would reach 32 bits, the encoder is not Ready or it left bytes
    // uncoded on a cancel.
    FinishResult Finish() {
        const FinishResult written = writer.Finish();
        return ready && !cancelled ? written : FinishResult::NoCodeTables;
    }

  private:
    // The tests read the history through it (tests/codec/history_probe.h).
    friend struct HistoryProbe;

    template <uint32_t d>
    void EncodeSteps(int32_t target);
    void EncodeGreedy(int32_t target);
    void EncodeParsed(int32_t target);
    void EndSegment();
    void BeginParses();
    // Inlined into the step: one call per step costs more than its body.
    template <uint32_t d>
    [[gnu::always_inline]] inline void Register(int32_t x, uint32_t length);
    template <uint32_t d>
    void MoveSlot(uint32_t context, uint32_t to, uint32_t from);
    template <uint32_t d>
    void Unlink(uint32_t context, uint32_t slot);
    template <uint32_t d>
    void Link(uint32_t context, uint32_t slot, uint8_t byte);

    // One slot: the registered run (start as an index into the input, and
    // length) and its links in the chain of its context and first byte, kept
    // together so that a search walks one table. Slot i of context c is in
    // use exactly when i < min(registrations[c], slotCount): the slots of a
    // context are written from 0 upward and never emptied within a segment,
    // so a reset only clears the counters.
    struct SlotRecord {
        uint32_t position;
        uint32_t length;
        int16_t next;
        int16_t prev;
    };

    uint16_t slotCount;
    // Registrations per context byte in this segment: the next slot is
    // their number modulo D, and the slots below it (all of them once it
    // reaches D) are in use.
    uint32_t registrations[256];
    OwnedArray<SlotRecord> slots;
    const uint8_t* input = nullptr;
    int32_t inputSize = 0;
    int32_t coded = 0;
    int32_t contextPosition = 0;
    SymbolWriter writer;
    // Per pair (context byte, first byte of the run), the most recently
    // written or moved slot of that context whose run starts with that byte,
    // -1 for none; the chains hold the rest, so a search only visits slots
    // that can match. Row c is valid once context c has a slot in use.
    OwnedArray<int16_t> pairHead;
    bool fullUpdate;
    bool ready = false;
    bool cancelled = false;  // a parse stopped on the cancel flag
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
