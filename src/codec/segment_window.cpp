#include <algorithm>
#include <cstring>

#include "codec/match_length_internal.h"
#include "codec/segment_window_internal.h"

bool SegmentWindow::Allocate(uint32_t bytes) {
    capacity = std::max(bytes, kLeastCapacity);
    if (!buffer.Allocate(capacity) || !blocks.Allocate(2 * kBlocksPerSide * kBlock) ||
        !blockTag.Allocate(2 * kBlocksPerSide)) {
        buffer.Release();
        blocks.Release();
        blockTag.Release();
        return false;
    }
    return true;
}

void SegmentWindow::Begin(SegmentSource& from, uint32_t bytes) {
    source = &from;
    size = bytes;
    start = 0;
    end = 0;
    failed = false;
    std::fill_n(blockTag.Data(), 2 * kBlocksPerSide, UINT32_MAX);
}

const uint8_t* SegmentWindow::Bias() const {
    // Byte x sits at buffer + x - start: the offset taken on the address, so
    // that it wraps as the address does.
    return reinterpret_cast<const uint8_t*>(reinterpret_cast<std::uintptr_t>(buffer.Data()) -
                                            start);
}

// Keeps a quarter of the window before from, fills the rest ahead: the next
// slide comes once half of it has been coded.
bool SegmentWindow::Slide(uint32_t from, uint32_t to) {
    if (failed) return false;
    const uint32_t newStart = std::max(start, from - std::min(from, Reach()));
    const uint32_t newEnd =
        static_cast<uint32_t>(std::min<uint64_t>(size, uint64_t{newStart} + capacity));
    uint32_t kept = 0;
    if (newStart < end) {
        kept = end - newStart;
        std::memmove(buffer.Data(), buffer.Data() + (newStart - start), kept);
    }
    const uint32_t readFrom = newStart + kept;
    start = newStart;
    end = readFrom;
    if (newEnd > readFrom &&
        !source->Read(readFrom, buffer.Data() + (readFrom - newStart), newEnd - readFrom)) {
        failed = true;
        return false;
    }
    end = newEnd;
    // Never short of to when it is no further than twice Reach from from.
    failed = to > end;
    return !failed;
}

const uint8_t* SegmentWindow::Span(uint32_t x, int side, uint32_t* count) {
    if (x >= start && x < end) {
        *count = end - x;
        return buffer.Data() + (x - start);
    }
    const uint32_t block = x / kBlock;
    const uint32_t index = static_cast<uint32_t>(side) * kBlocksPerSide + block % kBlocksPerSide;
    uint8_t* const held = blocks.Data() + size_t{index} * kBlock;
    const uint32_t first = block * kBlock;
    const uint32_t length = std::min(kBlock, size - first);
    if (blockTag[index] != block) {
        blockTag[index] = UINT32_MAX;
        if (failed || !source->Read(first, held, length)) {
            failed = true;
            return nullptr;
        }
        blockTag[index] = block;
    }
    *count = first + length - x;
    return held + (x - first);
}

uint32_t SegmentWindow::MatchAt(uint32_t q, uint32_t p, uint32_t limit) {
    uint32_t n = 0;
    if (q >= start) {
        // Both places in the window as far as p's bytes are.
        const uint32_t held = std::min(limit, end - p);
        n = MatchLength(buffer.Data() + (q - start), buffer.Data() + (p - start), held);
        if (n < held || held == limit) return n;
    }
    while (n < limit) {
        uint32_t earlierCount;
        uint32_t hereCount;
        const uint8_t* earlier = Span(q + n, 0, &earlierCount);
        const uint8_t* here = Span(p + n, 1, &hereCount);
        if (earlier == nullptr || here == nullptr) return n;
        const uint32_t piece = std::min({earlierCount, hereCount, limit - n});
        const uint32_t agreed = MatchLength(earlier, here, piece);
        n += agreed;
        if (agreed < piece) break;
    }
    return n;
}
