// The bytes of a segment too large to be held whole: a window of them that
// slides forward as the coding goes, and the bytes outside it read back from
// the segment's source through two small caches, one for the earlier place
// of a match and one for the place being coded, so that neither evicts the
// other's block.
#pragma once

#include <cstdint>

#include "codec/owned_array.h"
#include "codec/segment_source.h"

class SegmentWindow {
  public:
    // Smallest window: Reach must give room for a step.
    static constexpr uint32_t kLeastCapacity = 64;

    // False when the memory is not available.
    bool Allocate(uint32_t capacity);
    // The segment of size bytes in source, from its start; nothing is read yet.
    void Begin(SegmentSource& source, uint32_t size);

    // Holds the bytes from ... to - 1 (to - from at most 2 * Reach()); false
    // once a read failed.
    bool Cover(uint32_t from, uint32_t to) {
        if (from >= start && to <= end) return !failed;
        return Slide(from, to);
    }
    // How far before and after the place it is asked to cover the window
    // keeps bytes at least.
    uint32_t Reach() const { return capacity / 4; }
    uint32_t Start() const { return start; }
    uint32_t End() const { return end; }
    // Where byte x of the segment would be if the whole were held: valid for
    // Start() <= x < End(), and for these only.
    const uint8_t* Bias() const;

    // Byte x wherever it is; side 0 for the earlier place of a match, 1 for
    // the place being coded.
    uint8_t ByteAt(uint32_t x, int side) {
        if (x >= start && x < end) return buffer[x - start];
        uint32_t count;
        const uint8_t* at = Span(x, side, &count);
        return at == nullptr ? 0 : *at;
    }
    // How many of the first limit bytes at q and p (q < p, p in the window)
    // agree.
    uint32_t MatchAt(uint32_t q, uint32_t p, uint32_t limit);
    bool Failed() const { return failed; }

  private:
    static constexpr uint32_t kBlock = 8192;
    static constexpr uint32_t kBlocksPerSide = 32;

    bool Slide(uint32_t from, uint32_t to);
    // Byte x and those after it in the same block or in the window: count of
    // them; null when the read failed.
    const uint8_t* Span(uint32_t x, int side, uint32_t* count);

    SegmentSource* source = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;
    OwnedArray<uint8_t> buffer;
    uint32_t start = 0;
    uint32_t end = 0;
    OwnedArray<uint8_t> blocks;     // 2 * kBlocksPerSide blocks of kBlock bytes
    OwnedArray<uint32_t> blockTag;  // the block number each holds, UINT32_MAX none
    bool failed = false;
};
