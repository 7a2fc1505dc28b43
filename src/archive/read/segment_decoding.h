// The data segments decoded elsewhere than on the reader's own decoder: what
// the reader's decoding offers to decoding ahead of it (the tool's workers,
// parallel_segments.h), which takes the segments it can and hands the others
// back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/format/archive_directory.h"
#include "archive/format/segment_walk.h"
#include "archive/report/result.h"
#include "codec/stream_decoder.h"

class Interaction;

// Where an archive's stream lies and how it is read, for another reader of
// it.
struct StreamPlace {
    const char* archivePath = nullptr;
    int64_t start = 0;   // its first byte in the file
    int64_t length = 0;  // its bytes, up to the check record
    uint8_t key[4] = {0, 0, 0, 0};
    bool fullUpdate = false;
    bool largeMode = false;
    // What the reader's own decoding holds of a segment at most: its window.
    int64_t readerWindow = 0;
};

// The reader's own decoding, one segment at a time.
class UsualDecoding : public SegmentWork {
  public:
    // The segments from the next on are decoded by decoder (the caller's,
    // which outlives the walk), standing at the next one's first symbol.
    virtual void DecodeWith(StreamDecoder& decoder) = 0;
    // Where the walk's messages go.
    virtual Interaction& User() = 0;
    // Whether the consumer looks at the bytes (EntryConsumer::TakesBytes).
    virtual bool TakesBytes() const = 0;
    // The entries first to end - 1 of a segment decoded elsewhere into data,
    // checked and handed to the consumer as EndSegment hands them; crcs:
    // their CRC-32s worked out there, or null. data may be null with crcs
    // when the consumer takes no bytes.
    virtual Result HandOver(int32_t first, int32_t end, int64_t done, const uint8_t* data,
                            const uint32_t* crcs) = 0;
    // Damage met elsewhere in the segment of entry first, reported as Step
    // reports it.
    virtual void ReportDamage(DecodeStatus status, int32_t first) = 0;
};

class AheadDecoding {
  public:
    virtual ~AheadDecoding() = default;
    // The work the walk hands the segments to in place of usual; null leaves
    // them all to usual. segmentStarts: the record's index, one bit position
    // per data segment.
    virtual std::unique_ptr<SegmentWork> Take(const StreamPlace& place,
                                              const ArchiveDirectory& entries,
                                              const std::vector<uint64_t>& segmentStarts,
                                              int64_t totalSize, UsualDecoding& usual) = 0;
};
