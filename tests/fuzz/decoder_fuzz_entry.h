// One fuzz case for the stream decoder, shared by the libFuzzer target and the
// test that replays the seeds. Input layout:
//   byte 0: bit 0 largeMode, bit 1 fullUpdate, bit 2 the source delivers in
//           pieces of (byte 1 % 61) + 1 bytes, bits 5-7 segment count - 1;
//   byte 1: piece size (see above);
//   then 2 bytes per segment, big-endian, the segment size (low 13 bits);
//   the rest is the compressed stream.
// Every segment is decoded three times: by one call, by growing targets, and
// by the plain reference decoder; all must agree, the reference down to the
// result, the bytes produced and the number of reads from the source. A
// broken rule ends the process, so that the fuzzer (and the sanitizers) see
// it. The outcome tells the seed test how the case ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../codec/piece_byte_source.h"
#include "codec/stream_decoder.h"
#include "reference_decoder.h"

namespace decoder_fuzz {

inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "decoder fuzz case broke a rule: %s\n", what);
        std::abort();
    }
}

struct Area {
    uint8_t* bytes = nullptr;
    ~Area() { std::free(bytes); }
};

struct Outcome {
    bool decoded = false;                    // the input held a whole case layout
    DecodeStatus status = DecodeStatus::Ok;  // the first result other than Ok
    uint32_t segmentsDone = 0;
    std::string firstSegment;  // the bytes produced in the first segment
};

inline Outcome RunCase(const uint8_t* data, size_t size) {
    Outcome outcome;
    if (size < 2) {
        return outcome;
    }
    const bool largeMode = (data[0] & 0x01) != 0;
    const bool fullUpdate = (data[0] & 0x02) != 0;
    const uint32_t pieceSize = (data[0] & 0x04) != 0 ? data[1] % 61 + 1 : 0;
    const uint32_t segmentCount = (data[0] >> 5) + 1u;
    size_t offset = 2 + 2 * size_t{segmentCount};
    if (size < offset) {
        return outcome;
    }
    outcome.decoded = true;
    int32_t segmentSizes[8];
    for (uint32_t i = 0; i < segmentCount; ++i) {
        segmentSizes[i] = (data[2 + 2 * i] << 8 | data[3 + 2 * i]) & 0x1FFF;
    }
    const uint8_t* stream = data + offset;
    const uint32_t streamSize = static_cast<uint32_t>(size - offset);

    PieceByteSource oneSource(stream, streamSize, pieceSize);
    PieceByteSource stepSource(stream, streamSize, pieceSize);
    PieceByteSource referenceSource(stream, streamSize, pieceSize);
    StreamDecoder one(oneSource, fullUpdate, largeMode);
    StreamDecoder stepped(stepSource, fullUpdate, largeMode);
    reference::Decoder plain(referenceSource, fullUpdate, largeMode);
    Require(oneSource.ReadCount() == referenceSource.ReadCount(), "reads for the header");
    Require(one.Ready() && stepped.Ready(), "tables allocated");

    for (uint32_t i = 0; i < segmentCount; ++i) {
        const int32_t segmentSize = segmentSizes[i];
        // Areas of exactly the segment's size (1 byte for an empty one, which
        // malloc may refuse otherwise), so that a stray write shows.
        const size_t bytes = segmentSize > 0 ? static_cast<size_t>(segmentSize) : 1;
        Area oneArea;
        Area stepArea;
        Area plainArea;
        oneArea.bytes = static_cast<uint8_t*>(std::malloc(bytes));
        stepArea.bytes = static_cast<uint8_t*>(std::malloc(bytes));
        plainArea.bytes = static_cast<uint8_t*>(std::calloc(bytes, 1));
        Require(oneArea.bytes != nullptr && stepArea.bytes != nullptr && plainArea.bytes != nullptr,
                "area allocated");
        one.Reset(oneArea.bytes, segmentSize);
        stepped.Reset(stepArea.bytes, segmentSize);
        plain.Reset(plainArea.bytes, segmentSize);

        DecodeStatus oneStatus = one.DecodeUntil(segmentSize);
        Require(one.Produced() >= 0 && one.Produced() <= segmentSize, "produced within the area");
        Require(oneStatus != DecodeStatus::Ok || one.Produced() == segmentSize,
                "Ok reaches the target");
        DecodeStatus plainStatus = plain.DecodeUntil(segmentSize);
        Require(plainStatus == oneStatus, "the reference gives the same result");
        Require(plain.produced == one.Produced(), "the reference produces as much");
        Require(std::memcmp(plainArea.bytes, oneArea.bytes, one.Produced()) == 0,
                "the reference produces the same bytes");
        Require(oneSource.ReadCount() == referenceSource.ReadCount(),
                "the reference reads as often");

        DecodeStatus stepStatus = DecodeStatus::Ok;
        const int32_t step = segmentSize / 3 + 1;
        for (int32_t target = 0; stepStatus == DecodeStatus::Ok; target += step) {
            int32_t before = stepped.Produced();
            stepStatus = stepped.DecodeUntil(target);
            Require(stepped.Produced() >= before, "produced never shrinks");
            if (stepStatus == DecodeStatus::Ok) {
                Require(stepped.Produced() >= (target < segmentSize ? target : segmentSize),
                        "Ok reaches the target");
            }
            if (target >= segmentSize) {
                break;
            }
        }
        Require((oneStatus == DecodeStatus::Ok) == (stepStatus == DecodeStatus::Ok),
                "one call and growing targets agree");
        if (i == 0) {
            outcome.firstSegment.assign(reinterpret_cast<const char*>(oneArea.bytes),
                                        one.Produced());
        }
        if (oneStatus != DecodeStatus::Ok) {
            // The caller gives up here; one more call must still be harmless,
            // and a cut-off stream stays refused.
            // The reference consumed the same bits: it tells a cut that a
            // failed check reported first.
            bool truncated = plain.Truncated();
            DecodeStatus again = one.DecodeUntil(segmentSize);
            Require(!truncated || again == DecodeStatus::Truncated, "truncation is sticky");
            outcome.status = oneStatus;
            return outcome;
        }
        Require(std::memcmp(oneArea.bytes, stepArea.bytes, segmentSize) == 0,
                "one call and growing targets give the same bytes");
        ++outcome.segmentsDone;
    }
    return outcome;
}

}  // namespace decoder_fuzz
