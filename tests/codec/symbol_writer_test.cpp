#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "codec/stream_format.h"
#include "codec/symbol_writer_internal.h"
#include "encoder_test_helpers.h"

namespace {

TEST(SymbolWriterTest, EmptyStreamIsTheHeaderAlone) {
    for (bool largeMode : {false, true}) {
        RecordingSink sink;
        {
            SymbolWriter writer(sink, largeMode);
            EXPECT_EQ(writer.Finish(), FinishResult::Done);
        }
        const uint32_t mainCount = MainSymbolCount(largeMode);
        ASSERT_EQ(HeaderBits(largeMode) / 8, sink.bytes.size());
        EXPECT_EQ((std::vector<int32_t>{512, static_cast<int32_t>(sink.bytes.size()) - 512}),
                  sink.counts);
        BitCursor bits(sink.bytes);
        const uint32_t longLength = largeMode ? 11 : 10;
        for (uint32_t s = 0; s < mainCount; ++s) {
            ASSERT_EQ(s < 512 ? longLength : longLength - 1, bits.Read(5)) << s;
        }
        for (uint32_t s = 0; s < kLengthSymbolCount; ++s) {
            ASSERT_EQ(7u, bits.Read(5)) << s;
        }
    }
}

// Length values below 127 are length symbols; the others are the escape, the
// index of their top bit in 5 bits and then all their bits.
TEST(SymbolWriterTest, WritesLengthValuesAndEscapes) {
    struct Case {
        uint32_t value;
        uint32_t field;  // for escapes
    } cases[] = {{0, 0},   {126, 0},         {127, 6},        {128, 7},
                 {198, 7}, {0x7FFFFFFF, 30}, {0xFFFFFFFF, 31}};
    RecordingSink sink;
    {
        SymbolWriter writer(sink, false);
        for (const Case& c : cases) {
            writer.PutMainSymbol(0);
            writer.PutLengthValue(c.value);
        }
        ASSERT_EQ(writer.Finish(), FinishResult::Done);
    }
    const StreamCodes codes = ReadStreamCodes(sink.bytes, false);
    const std::vector<uint32_t>& lengthCodes = codes.length.codes;
    const std::vector<uint16_t>& lengthLengths = codes.length.lengths;
    const uint32_t copyCode = codes.main.codes[0];
    const uint16_t copyLength = codes.main.lengths[0];
    BitCursor bits(sink.bytes, HeaderBits(false));
    for (const Case& c : cases) {
        ASSERT_TRUE(bits.ReadCode(copyCode, copyLength)) << c.value;
        if (c.value < kLengthEscape) {
            EXPECT_TRUE(bits.ReadCode(lengthCodes[c.value], lengthLengths[c.value])) << c.value;
            continue;
        }
        EXPECT_TRUE(bits.ReadCode(lengthCodes[kLengthEscape], lengthLengths[kLengthEscape]));
        EXPECT_EQ(c.field, bits.Read(5)) << c.value;
        EXPECT_EQ(c.value, bits.Read(c.field + 1)) << c.value;
    }
    // The rest of the last byte is zero bits.
    EXPECT_EQ(sink.bytes.size(), (bits.Position() + 7) / 8);
    EXPECT_EQ(0u, bits.Read(static_cast<uint32_t>(sink.bytes.size() * 8 - bits.Position())));
}

// The escape of value 127: field 6, then 1111111.
TEST(SymbolWriterTest, EscapeOfOneHundredTwentySevenBitForBit) {
    RecordingSink sink;
    {
        SymbolWriter writer(sink, false);
        writer.PutMainSymbol(0);
        writer.PutLengthValue(127);
        ASSERT_EQ(writer.Finish(), FinishResult::Done);
    }
    const StreamCodes codes = ReadStreamCodes(sink.bytes, false);
    BitCursor bits(sink.bytes,
                   HeaderBits(false) + codes.main.lengths[0] + codes.length.lengths[kLengthEscape]);
    EXPECT_EQ(0b00110'1111111u, bits.Read(12));
}

// 3712 one-bit symbols fill the 464 bytes after the 560-byte header: the
// stream ends on a block boundary and the last write is empty.
TEST(SymbolWriterTest, StreamOfWholeBlocksEndsWithAnEmptyWrite) {
    RecordingSink sink;
    {
        SymbolWriter writer(sink, false);
        for (int i = 0; i < 3712; ++i) {
            writer.PutMainSymbol(LiteralSymbol(256, 'a'));
        }
        ASSERT_EQ(writer.Finish(), FinishResult::Done);
    }
    ASSERT_EQ(1, ReadStreamCodes(sink.bytes, false).main.lengths[LiteralSymbol(256, 'a')]);
    EXPECT_EQ((std::vector<int32_t>{512, 512, 0}), sink.counts);
}

TEST(SymbolWriterTest, ProgressFollowsTheReplayFromChunkToChunk) {
    RecordingSink sink;
    {
        SymbolWriter writer(sink, false);
        // Five chunks of entries, so the replay passes 25, 50 and 75 percent.
        for (int32_t i = 0; i < 4 * SymbolBuffer::kChunkEntries + 1; ++i) {
            writer.PutMainSymbol(LiteralSymbol(256, static_cast<uint8_t>(i % 100)));
        }
        ASSERT_EQ(writer.Finish(), FinishResult::Done);
    }
    EXPECT_EQ(0, sink.percents.front());
    EXPECT_EQ(100, sink.percents.back());
    EXPECT_TRUE(std::is_sorted(sink.percents.begin(), sink.percents.end()));
    for (int32_t percent : {25, 50, 75}) {
        EXPECT_NE(sink.percents.end(),
                  std::find(sink.percents.begin(), sink.percents.end(), percent))
            << percent;
    }
    EXPECT_TRUE(std::all_of(sink.counts.begin(), sink.counts.end() - 1,
                            [](int32_t count) { return count == 512; }));
}

// Counts 1, 1, 2, 3, 5, ... on 22 symbols need a 32-bit code: the writer
// gives up and writes no header and no symbol.
TEST(SymbolWriterTest, TableFailureWritesNothing) {
    RecordingSink sink;
    {
        SymbolWriter writer(sink, false);
        uint32_t a = 1;
        uint32_t b = 1;
        for (uint32_t s = 0; s < 22; ++s) {
            for (uint32_t i = 0; i < a; ++i) {
                writer.PutMainSymbol(LiteralSymbol(256, static_cast<uint8_t>(s)));
            }
            const uint32_t sum = a + b;
            a = b;
            b = sum;
        }
        EXPECT_EQ(writer.Finish(), FinishResult::NoCodeTables);
        EXPECT_EQ(writer.Finish(), FinishResult::NoCodeTables);
    }
    EXPECT_TRUE(sink.bytes.empty());
    EXPECT_EQ((std::vector<int32_t>{0}), sink.counts);
}

#ifndef _WIN32
// When the symbol store is full, the codes rest on what was counted so far
// and everything goes out in order: also when the store fills up between a
// copy's main symbol and its length value, or between the value's halves.
// The room the writer tells is exactly what the store takes before the
// codes are fixed (the encoder steps singly near the end by it).
TEST(SymbolWriterTest, DirectModeKeepsTheStreamInOrder) {
    const uint32_t capacity = uint32_t{SymbolBuffer::kMaxChunks} * SymbolBuffer::kChunkEntries;
    for (uint32_t before : {capacity, capacity - 1, capacity - 2}) {
        std::vector<uint32_t> symbols;
        for (uint32_t i = 0; i < before; ++i) {
            symbols.push_back(LiteralSymbol(256, static_cast<uint8_t>(i % 7)));
        }
        // A copy across the switch, then symbols that were never counted.
        const std::vector<uint32_t> tail = {5,   70000, LiteralSymbol(256, 'z'), 3, 300,
                                            400, 511,   LiteralSymbol(256, 1)};
        symbols.insert(symbols.end(), tail.begin(), tail.end());

        RecordingSink sink;
        {
            SymbolWriter writer(sink, false);
            for (size_t i = 0; i < symbols.size(); ++i) {
                if (i == 0 || i == before) {
                    EXPECT_EQ(capacity - i, writer.StoreRoom()) << before;
                    EXPECT_FALSE(writer.CodesFixed()) << before;
                }
                writer.PutMainSymbol(symbols[i]);
                if (symbols[i] < 256) {
                    writer.PutLengthValue(symbols[++i]);
                }
            }
            EXPECT_TRUE(writer.CodesFixed()) << before;
            EXPECT_EQ(UINT32_MAX, writer.StoreRoom()) << before;
            // Only direct mode writes before Finish.
            EXPECT_FALSE(sink.bytes.empty()) << before;
            EXPECT_EQ(writer.Finish(), FinishResult::Done) << before;
        }
        EXPECT_EQ(symbols, ReadSymbols(sink.bytes, false, symbols.size())) << before;
        EXPECT_EQ(100, sink.percents.back());
    }
}
// Codes fixed when the store fills rest on its symbols grown by the
// forecast: the literals of as many compressed bytes still to come get codes
// of about 9 bits, where without the forecast a value not yet seen gets one
// of the longest; the stream decodes either way.
TEST(SymbolWriterTest, ForecastShapesTheCodesFixedWhenTheStoreFills) {
    const uint32_t capacity = uint32_t{SymbolBuffer::kMaxChunks} * SymbolBuffer::kChunkEntries;
    const uint32_t unseen = LiteralSymbol(256, 'z');
    const uint32_t seen = LiteralSymbol(256, 3);
    uint32_t lengths[2] = {};
    for (bool forecast : {false, true}) {
        std::vector<uint32_t> symbols;
        for (uint32_t i = 0; i < capacity; ++i) {
            symbols.push_back(LiteralSymbol(256, static_cast<uint8_t>(i % 7)));
        }
        for (uint32_t i = 0; i < 1000; ++i) {
            symbols.push_back(LiteralSymbol(256, static_cast<uint8_t>(i)));
        }
        RecordingSink sink;
        {
            SymbolWriter writer(sink, false);
            if (forecast) writer.Forecast(capacity, capacity);
            writer.Cover(capacity, false);
            for (uint32_t symbol : symbols) writer.PutMainSymbol(symbol);
            EXPECT_EQ(writer.Finish(), FinishResult::Done);
        }
        BitCursor header(sink.bytes, unseen * kCodeLengthFieldBits);
        lengths[forecast] = header.Read(kCodeLengthFieldBits);
        EXPECT_EQ(symbols, ReadSymbols(sink.bytes, false, symbols.size())) << forecast;
        BitCursor seenField(sink.bytes, seen * kCodeLengthFieldBits);
        EXPECT_LE(seenField.Read(kCodeLengthFieldBits), 4u) << forecast;
    }
    EXPECT_GE(lengths[false], 12u);
    EXPECT_GE(lengths[true], 8u);
    EXPECT_LE(lengths[true], 10u);
}
#endif

}  // namespace

namespace {

// Where each marked segment starts: past the header and the codes of every
// symbol before its mark, for marks while the symbols are stored, right
// where the store is full, and once they go out as they come.
TEST(SymbolWriterTest, MarksGiveTheBitWhereEachSegmentStarts) {
    const uint32_t capacity = uint32_t{SymbolBuffer::kMaxChunks} * SymbolBuffer::kChunkEntries;
    struct Step {
        uint32_t symbol;
        int64_t length = -1;  // the length value of a coded-length copy
        bool mark = false;    // a segment starts with it
    };
    for (uint32_t full : {capacity, capacity - 1}) {
        SCOPED_TRACE(full);
        std::vector<Step> steps = {{LiteralSymbol(256, 'a'), -1, true},
                                   {LiteralSymbol(256, 'b')},
                                   {5, 70000, true},
                                   {3, 300},
                                   {LiteralSymbol(256, 'c'), -1, true},
                                   {300}};
        uint32_t entries = 3 + 3 + 3;
        while (entries < full) {
            steps.push_back({LiteralSymbol(256, static_cast<uint8_t>(entries % 7))});
            ++entries;
        }
        // The mark where the store is full (or one entry short of it), then
        // some after the codes are fixed.
        steps.push_back({LiteralSymbol(256, 'd'), -1, true});
        steps.push_back({7, 2, true});
        steps.push_back({LiteralSymbol(256, 'e')});
        steps.push_back({LiteralSymbol(256, 'f'), -1, true});
        steps.push_back({LiteralSymbol(256, 'g'), -1, true});

        RecordingSink sink;
        SymbolWriter writer(sink, false);
        for (const Step& step : steps) {
            if (step.mark) writer.MarkSegment();
            writer.PutMainSymbol(step.symbol);
            if (step.length >= 0) writer.PutLengthValue(static_cast<uint32_t>(step.length));
        }
        writer.MarkSegment();  // an empty segment at the end
        ASSERT_EQ(FinishResult::Done, writer.Finish());

        std::vector<uint64_t> expected;
        uint64_t bit = HeaderBits(false);
        for (const Step& step : steps) {
            if (step.mark) expected.push_back(bit);
            bit += writer.MainCodeLength(step.symbol);
            if (step.length >= kLengthEscape) {
                bit += writer.LengthCodeLength(kLengthEscape) + kEscapeFieldBits +
                       static_cast<uint64_t>(std::bit_width(static_cast<uint64_t>(step.length)));
            } else if (step.length >= 0) {
                bit += writer.LengthCodeLength(static_cast<uint32_t>(step.length));
            }
        }
        expected.push_back(bit);
        EXPECT_EQ(expected, writer.SegmentStarts());
        EXPECT_EQ((bit + 7) / 8, sink.bytes.size());
    }
}

}  // namespace
