/*
 * Checks that a SymbolBuffer gives back its 16-bit entries in the order they were appended, and
 * that a ProgressAdapter reports the position of that replay as a percentage. The buffer tests
 * append first and then drain, recomputing each expected entry from its index.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "codec/progress_adapter_internal.h"
#include "codec/symbol_buffer_internal.h"
#include "encoder_test_helpers.h"

namespace {

constexpr int32_t kChunk = SymbolBuffer::kChunkEntries;

uint16_t EntryFor(uint32_t i) {
    // The product wraps modulo 2^32 and its upper half is kept: 1 gives 0x9E37, 2 gives 0x3C6E, so
    // a skipped or swapped entry shows.
    return static_cast<uint16_t>(i * 2654435761u >> 16);
}

void Fill(SymbolBuffer& buffer, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_TRUE(buffer.Append(EntryFor(i))) << i;
    }
}

void ExpectReplay(SymbolBuffer& buffer, uint32_t count) {
    uint16_t entry = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_TRUE(buffer.Next(entry)) << i;
        ASSERT_EQ(EntryFor(i), entry) << i;
    }
    EXPECT_FALSE(buffer.Next(entry));
    // Asked again because the end must hold once it is reached.
    EXPECT_FALSE(buffer.Next(entry));
}

TEST(SymbolBufferTest, EmptyBufferEndsAtOnce) {
    SymbolBuffer buffer;
    ExpectReplay(buffer, 0);
}

TEST(SymbolBufferTest, ReplaysAcrossChunkBoundaries) {
    for (uint32_t count : {uint32_t(kChunk), uint32_t(kChunk) + 1, 3u * kChunk + 7}) {
        SymbolBuffer buffer;
        Fill(buffer, count);
        // A full chunk alone gives 0; one entry more opens chunk 1.
        EXPECT_EQ(static_cast<int32_t>((count - 1) / kChunk), buffer.LastChunk()) << count;
        ExpectReplay(buffer, count);
    }
}

// The 33rd chunk needs a larger array of chunk references; the chunks in use
// must come along.
TEST(SymbolBufferTest, GrowsItsChunkTableKeepingTheChunks) {
    SymbolBuffer buffer;
    const uint32_t count = 33u * kChunk + 1;
    Fill(buffer, count);
    EXPECT_EQ(33, buffer.LastChunk());
    ExpectReplay(buffer, count);
}

#ifndef _WIN32
TEST(SymbolBufferTest, RefusesTheEntryAfterTwoHundredFiftySixChunks) {
    SymbolBuffer buffer;
    const uint32_t count = uint32_t{SymbolBuffer::kMaxChunks} * kChunk;
    Fill(buffer, count);
    EXPECT_FALSE(buffer.Append(1));
    EXPECT_EQ(SymbolBuffer::kMaxChunks - 1, buffer.LastChunk());
    ExpectReplay(buffer, count);
}
#endif

TEST(ProgressAdapterTest, ReportsHowFarTheReplayHasCome) {
    RecordingSink sink;
    SymbolBuffer buffer;
    ProgressAdapter adapter(sink, buffer);
    uint8_t block[4] = {1, 2, 3, 4};

    Fill(buffer, 10);
    adapter.Write(block, 4);  // one chunk only: always done
    // With the 10 entries above this makes 4 * kChunk + 10, which reach into chunk 4.
    Fill(buffer, 4 * kChunk);
    ASSERT_EQ(4, buffer.LastChunk());
    adapter.Write(block, 4);  // replay not started
    uint16_t entry;
    // The last of these reads takes the first entry of chunk 2, and 2 of 4 is 50 percent.
    for (int32_t i = 0; i < 2 * kChunk + 1; ++i) {
        ASSERT_TRUE(buffer.Next(entry));
    }
    adapter.Write(block, 2);  // reading chunk 2 of 0 ... 4
    while (buffer.Next(entry)) {
    }
    // An empty write still reaches the sink, with count 0 and no bytes.
    adapter.Write(block, 0);

    EXPECT_EQ((std::vector<int32_t>{100, 0, 50, 100}), sink.percents);
    EXPECT_EQ((std::vector<int32_t>{4, 4, 2, 0}), sink.counts);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}), sink.bytes);
}

}  // namespace
