// One fuzz case for the encoder: bytes coded at a level and in stream modes
// that the input picks, decoded back, and compared. Shared by the libFuzzer
// target and the test that replays the seeds. Input layout:
//   byte 0: the level, modulo 10 (its cost passes, as kLevelPlans gives them; the
//           entry order and the modes lie outside the coder);
//   byte 1: bit 0 fullUpdate, bit 1 largeMode, bits 2-4 parse workers - 1,
//           bit 5 every second segment greedy (as for compressed files),
//           bit 6 the totals forecast before the first segment;
//   byte 2: bits 0-2 segment count - 1, bits 3-7 the EncodeUntil step in
//           units of 61 bytes (0: one call per segment);
//   then 2 bytes per segment but the last, big-endian, its size (low 12
//   bits, at most what is left); the rest is the data, of which the last
//   segment takes what the others leave.
// The segments are handed to the encoder as the creation driver hands them
// (queued ahead of the current one as far as the encoder takes them), the
// stream is decoded segment by segment by StreamDecoder, and every byte must
// come back. A broken rule ends the process, so that the fuzzer sees it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/create/compression_level.h"
#include "codec/byte_sink.h"
#include "codec/byte_source.h"
#include "codec/finish_result.h"
#include "codec/stream_decoder.h"
#include "codec/stream_encoder.h"

namespace round_trip_fuzz {

// Below this many bytes no code can reach 32 bits, so Finish must succeed.
constexpr size_t kAlwaysCodable = size_t{1} << 20;

inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "round-trip fuzz case broke a rule: %s\n", what);
        std::abort();
    }
}

struct Segment {
    const uint8_t* input;
    int32_t size;
    bool greedy;
};

struct Outcome {
    bool coded = false;  // the input held a whole case layout
    int level = 0;
    uint32_t segments = 0;
    size_t streamBytes = 0;
};

inline Outcome RunCase(const uint8_t* data, size_t size) {
    Outcome outcome;
    if (size < 3) return outcome;
    const int level = data[0] % 10;
    const bool fullUpdate = (data[1] & 0x01) != 0;
    const bool largeMode = (data[1] & 0x02) != 0;
    const int workers = (data[1] >> 2 & 0x07) + 1;
    const bool alternateGreedy = (data[1] & 0x20) != 0;
    const bool forecast = (data[1] & 0x40) != 0;
    const uint32_t count = (data[2] & 0x07) + 1u;
    const int32_t step = (data[2] >> 3) * 61;
    size_t offset = 3 + 2 * size_t{count - 1};
    if (size <= offset) return outcome;

    // The segments: slices of the data, empty ones too (a segment of empty
    // files).
    const uint8_t* bytes = data + offset;
    size_t left = size - offset;
    std::vector<Segment> segments;
    for (uint32_t i = 0; i < count; ++i) {
        size_t length = left;
        if (i + 1 < count) {
            const size_t asked = (data[3 + 2 * i] << 8 | data[4 + 2 * i]) & 0x0FFF;
            length = std::min(asked, left);
        }
        const bool greedy = alternateGreedy && i % 2 == 1;
        segments.push_back({bytes, static_cast<int32_t>(length), greedy});
        bytes += length;
        left -= length;
    }
    outcome.coded = true;
    outcome.level = level;
    outcome.segments = static_cast<uint32_t>(segments.size());

    MemoryByteSink sink;
    FinishResult finished;
    {
        StreamEncoder encoder(sink, fullUpdate, largeMode, PlanOfLevel(level).costPasses, workers);
        Require(encoder.Ready(), "encoder tables allocated");
        if (forecast) {
            uint64_t plain = 0;
            uint64_t compressed = 0;
            for (const Segment& segment : segments) {
                (segment.greedy ? compressed : plain) += static_cast<uint64_t>(segment.size);
            }
            encoder.Forecast(plain, compressed);
        }
        size_t queued = 0;
        for (size_t i = 0; i < segments.size(); ++i) {
            // The segments after the current one, as many as the encoder
            // holds, handed in before it becomes current.
            const size_t wanted = std::min(segments.size(), i + encoder.SegmentsInHand());
            for (; queued < wanted; ++queued) {
                const Segment& next = segments[queued];
                encoder.Queue(next.input, next.size, next.greedy);
            }
            encoder.Next();
            const int32_t length = segments[i].size;
            for (int32_t target = 0; target < length;) {
                target = step == 0 || length - target <= step ? length : target + step;
                encoder.EncodeUntil(target);
            }
        }
        finished = encoder.Finish();
    }
    if (finished != FinishResult::Done) {
        Require(size >= kAlwaysCodable, "the stream is coded whole");
        outcome.coded = false;
        return outcome;
    }
    outcome.streamBytes = sink.bytes.size();

    MemoryByteSource source(sink.bytes.data(), static_cast<uint32_t>(sink.bytes.size()));
    StreamDecoder decoder(source, fullUpdate, largeMode);
    Require(decoder.Ready(), "decoder tables allocated");
    for (const Segment& segment : segments) {
        // An area of exactly the segment's size (1 byte for an empty one), so
        // that a stray write shows.
        std::vector<uint8_t> area(std::max<size_t>(static_cast<size_t>(segment.size), 1));
        decoder.Reset(area.data(), segment.size);
        Require(decoder.DecodeUntil(segment.size) == DecodeStatus::Ok, "the stream decodes");
        Require(decoder.Produced() == segment.size, "every byte of the segment comes back");
        Require(std::memcmp(area.data(), segment.input, static_cast<size_t>(segment.size)) == 0,
                "the bytes come back as they were");
    }
    return outcome;
}

}  // namespace round_trip_fuzz
