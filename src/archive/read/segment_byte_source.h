// The stream as a decoder that starts at a data segment sees it: the code
// tables from the stream's first bytes, then the stream from the segment's
// first bit on, shifted to whole bytes. With a password each byte's key
// follows its offset in the stream.
#pragma once

#include <cstdint>
#include <cstdio>

#include "archive/read/segment_decoding.h"
#include "codec/byte_source.h"
#include "codec/stream_format.h"

class SegmentByteSource : public ByteSource {
  public:
    // Opens the archive of its own; Ready() is false when that failed (errno
    // in openError).
    SegmentByteSource(const StreamPlace& place, uint64_t startBit);
    ~SegmentByteSource() override;
    SegmentByteSource(const SegmentByteSource&) = delete;
    SegmentByteSource& operator=(const SegmentByteSource&) = delete;

    bool Ready() const { return file != nullptr; }
    int openError = 0;

    int32_t Read(uint8_t* buffer, int32_t capacity) override;

  private:
    bool Refill();

    const StreamPlace& place;
    FILE* file = nullptr;
    uint32_t tableBytes;
    uint32_t tablesSent = 0;
    uint8_t tables[HeaderBits(true) / 8];
    unsigned shift;  // the start bit's place in its byte
    int64_t rawAt;   // the stream offset of the next byte Refill reads
    uint8_t raw[65536];
    size_t rawCount = 0;
    size_t rawTaken = 0;
};
