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
#include <vector>

#include "codec/byte_sink.h"
#include "codec/finish_result.h"
#include "codec/segment_source.h"

struct HistoryProbe;

// Segments may be parsed this many ahead of the one being coded. A segment is
// priced by the stream's fixed codes only when they were fixed this many
// segments before it, so that the stream does not depend on how many are
// parsed at once.
constexpr int kParseAhead = 8;

// The bytes of a segment read from a SegmentSource that the encoder holds
// at once, unless it is told otherwise.
constexpr uint32_t kSegmentWindowBytes = uint32_t{32} << 20;

class StreamEncoder {
  public:
    // costPasses 0 is the greedy parse; 1 or more the cost parse with that
    // many passes at most, each starting from the best parse before it, so
    // that more passes never give a larger segment. Without the memory for
    // the cost parse the encoder parses greedily. parseWorkers above 1 (at
    // most kParseAhead) parse that many segments at once, each on a thread.
    StreamEncoder(ByteSink& sink, bool fullUpdate, bool largeMode, int costPasses = 0,
                  int parseWorkers = 1);
    // Stops and joins the parses still under way.
    ~StreamEncoder();
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    // False when a table could not be allocated: nothing is coded then, and
    // Finish reports the stream as not codable.
    bool Ready() const;

    // Before the first segment: once flag is raised (on any thread), the
    // running cost parses stop within a window of positions, and EncodeUntil
    // returns without coding what waited for them, so that the caller comes
    // to its cancel check at once; the stream is then incomplete and Finish
    // says so. Null: never.
    void WatchCancel(const std::atomic<bool>* flag);
    // Whether a parse stopped on that flag: the stream is incomplete.
    bool Stopped() const;

    // Starts a segment over size bytes at input, with an empty history;
    // greedy: parsed greedily even when cost passes were asked for (data
    // that no parse makes smaller).
    void Reset(const uint8_t* input, int32_t size, bool greedy = false);
    // The same for a segment read from source as the coding goes, for no
    // segment queued: a window of windowBytes of it is held, and what a
    // match needs outside the window is read again. Greedily, the stream is
    // the one Reset gives over the whole segment. With cost passes the
    // segment is cut in blocks of a quarter of the window, each cost-parsed
    // on its own (on the block workers) and its steps coded in the
    // segment's history: what the history cannot give of a step is coded
    // greedily within it. The source must stay until the segment is coded;
    // once a read failed, nothing more is coded (ReadFailed).
    void Reset(SegmentSource& source, int32_t size, bool greedy,
               uint32_t windowBytes = kSegmentWindowBytes);
    // Before the first segment: the threads that parse the blocks of a
    // segment read from a source (1 without a call).
    void BlockWorkers(int workers);
    // Whether a read of a segment's source failed: the stream is incomplete.
    bool ReadFailed() const;
    // How many segments may be in hand at once: the current one and those
    // queued after it (1 without parse workers).
    int SegmentsInHand() const;
    // Hands in the segment after the current one and those queued before it
    // (as Reset takes it); its parse may begin at once on a worker.
    void Queue(const uint8_t* input, int32_t size, bool greedy = false);
    // The oldest queued segment becomes the current one, as after Reset.
    void Next();
    // What the whole stream will code, so that codes fixed before its end
    // suit all of it: plainBytes in segments as Reset gets them by default,
    // compressedBytes in greedy ones.
    void Forecast(uint64_t plainBytes, uint64_t compressedBytes);
    // Codes whole steps until at least target bytes of the segment are coded.
    void EncodeUntil(int32_t target);
    // Ends the stream: writes the code tables, every stored symbol and the
    // last bytes; nothing may be coded after it. NoCodeTables when a code
    // length would reach 32 bits, the encoder is not Ready or it left bytes
    // uncoded on a cancel.
    FinishResult Finish();
    // After Finish: the bit, from the stream's first one, at which each
    // segment (as Reset or Next began it) starts, in order.
    const std::vector<uint64_t>& SegmentStarts() const;

  private:
    // The tests read the history through it (tests/codec/history_probe.h).
    friend struct HistoryProbe;

    // The history, the parses and the symbol writer
    // (stream_encoder_internal.h); null when it could not be allocated.
    struct State;
    std::unique_ptr<State> state;
};
