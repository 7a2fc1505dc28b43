#include "codec/stream_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/stream_format.h"
#include "encoder_test_helpers.h"
#include "history_probe.h"

namespace {

constexpr Modes kPlain = {false, false};
constexpr Modes kFullUpdate = {true, false};

// Packs 5-bit fields the way the header carries them.
std::vector<uint8_t> PackFields(const std::vector<uint32_t>& fields) {
    std::vector<uint8_t> bytes((fields.size() * 5 + 7) / 8, 0);
    size_t bit = 0;
    for (uint32_t field : fields) {
        for (int i = 4; i >= 0; --i, ++bit) {
            if (field >> i & 1) {
                bytes[bit / 8] |= static_cast<uint8_t>(0x80 >> bit % 8);
            }
        }
    }
    return bytes;
}

TEST(StreamEncoderTest, AbcExampleIsTheExactStream) {
    std::vector<uint32_t> fields;
    for (uint32_t s = 0; s < 768; ++s) {
        uint32_t length = s < 503 ? 13 : 12;
        if (s == 577 || s == 600) {
            length = 2;
        } else if (s == 255 || s == 578 || s == 579) {
            length = 3;
        }
        fields.push_back(length);
    }
    for (uint32_t s = 0; s < 128; ++s) {
        fields.push_back(s == 3 ? 1 : s == 127 ? 7 : 8);
    }
    std::vector<uint8_t> expected = PackFields(fields);
    ASSERT_EQ(560u, expected.size());
    // 577 = 10, 578 = 010, 579 = 011, 577 = 10, 255 = 001, length 3 = 1, 600 = 11.
    expected.push_back(0x93);
    expected.push_back(0x8F);

    const std::string data = "ABCABCABCX";
    for (const Modes& modes : {kPlain, kFullUpdate}) {
        RecordingSink sink;
        {
            StreamEncoder encoder(sink, modes.fullUpdate, modes.largeMode);
            ASSERT_TRUE(encoder.Ready());
            encoder.Reset(Bytes(data), 10);
            encoder.EncodeUntil(10);
            EXPECT_EQ(encoder.Finish(), FinishResult::Done);
        }
        EXPECT_EQ(expected, sink.bytes) << ModeName(modes);
        EXPECT_EQ((std::vector<int32_t>{512, 50}), sink.counts);
    }
}

struct ExpectedSlot {
    char context;
    uint32_t index;
    uint32_t position;
    uint32_t length;
};

void ExpectHistory(const std::string& data, const Modes& modes,
                   const std::vector<ExpectedSlot>& slots) {
    RecordingSink sink;
    StreamEncoder encoder(sink, modes.fullUpdate, modes.largeMode);
    encoder.Reset(Bytes(data), static_cast<int32_t>(data.size()));
    encoder.EncodeUntil(static_cast<int32_t>(data.size()));
    for (const ExpectedSlot& e : slots) {
        const HistoryProbe::SlotView slot =
            HistoryProbe::Slot(encoder, static_cast<uint8_t>(e.context), e.index);
        EXPECT_EQ(e.position, slot.position) << ModeName(modes) << " " << e.context << e.index;
        EXPECT_EQ(e.length, slot.length) << ModeName(modes) << " " << e.context << e.index;
    }
}

TEST(StreamEncoderTest, AbcExampleRegistersAsTheDecoderWill) {
    // Literals register the length 1, as the decoder does.
    ExpectHistory("ABCABCABCX", kPlain,
                  {{'A', 0, 1, 1},
                   {'A', 1, 4, 5},
                   {'A', 2, 0, 0},
                   {'B', 0, 2, 1},
                   {'B', 1, 0, 0},
                   {'C', 0, 3, 1},
                   {'C', 1, 9, 1},
                   {'C', 2, 0, 0}});
    ExpectHistory("ABCABCABCX", kFullUpdate,
                  {{'A', 0, 1, 1},
                   {'A', 1, 4, 5},
                   {'A', 2, 7, 2},
                   {'B', 0, 2, 1},
                   {'B', 1, 5, 4},
                   {'B', 2, 8, 1},
                   {'C', 0, 3, 1},
                   {'C', 1, 6, 3},
                   {'C', 2, 9, 1}});
}

// With fullUpdate the inner positions of a copy register only while the ring
// of their context byte has not wrapped; step heads always register.
TEST(StreamEncoderTest, RunOfOneByteRegistersUntilItsRingWraps) {
    const std::string data = std::string(1000, 'a') + "ba";
    ExpectHistory(
        data, kPlain,
        {{'a', 0, 1, 1}, {'a', 1, 2, 998}, {'a', 2, 1000, 1}, {'a', 3, 0, 0}, {'b', 0, 1001, 1}});
    ExpectHistory(data, kFullUpdate,
                  {{'a', 0, 1000, 1},
                   {'a', 1, 2, 998},
                   {'a', 2, 3, 997},
                   {'a', 255, 256, 744},
                   {'b', 0, 1001, 1}});

    RecordingSink sink;
    StreamEncoder encoder(sink, true, false);
    encoder.Reset(Bytes(data), static_cast<int32_t>(data.size()));
    encoder.EncodeUntil(static_cast<int32_t>(data.size()));
    EXPECT_EQ(256u, HistoryProbe::FilledSlots(encoder, 'a'));
    EXPECT_EQ(1u, HistoryProbe::NextSlot(encoder, 'a'));
}

struct SymbolCase {
    const char* name;
    std::string data;
    Modes modes;
    std::vector<uint32_t> symbols;
};

// The symbols of x A B C D y A, then a coded-length copy of BCD from slot 0
// of A (offset 255, value 1), then z A.
std::vector<uint32_t> SlotExamplePrefix() {
    return {632, 577, 578, 579, 580, 633, 577, 255, 1, 634, 577};
}

std::vector<uint32_t> Join(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(StreamEncoderTest, ChoosesLiteralsAndBothKindsOfCopy) {
    const SymbolCase cases[] = {
        {"abc", "ABCABCABCX", kPlain, {577, 578, 579, 577, 255, 3, 600}},
        // A match of exactly the slot's stored length (3) needs no length...
        {"slot length", "xABCDyABCDzABCD", kPlain, Join(SlotExamplePrefix(), {511})},
        {"slot length, then more", "xABCDyABCDzABCDq", kPlain,
         Join(SlotExamplePrefix(), {511, Literal('q')})},
        // ... one byte longer or shorter does, from the same slot.
        {"longer", "xABCDyABCDzABCDz", kPlain, Join(SlotExamplePrefix(), {255, 2})},
        {"shorter", "xABCDyABCDzABCq", kPlain, Join(SlotExamplePrefix(), {255, 0, Literal('q')})},
        // Slots 1 and 0 of A both match BC: the more recent one (offset 255,
        // stored length 2) wins, not slot 0 (offset 254).
        {"equal candidates",
         "xABC1yABC2zABC3",
         kPlain,
         {632, 577, 578, 579, 561, 633, 577, 255, 0, 562, 634, 577, 511, 563}},
        // A run: two literals, then one copy to the end with an escaped length.
        {"run", std::string(1000, 'a'), kPlain, {609, 609, 255, 996}},
        {"run, large", std::string(1000, 'a'), {false, true}, {1121, 1121, 511, 996}},
        // A copy may start inside the bytes it produces.
        {"overlap",
         "abababababX",
         kPlain,
         {Literal('a'), Literal('b'), Literal('a'), 255, 5, Literal('X')}},
    };
    for (const SymbolCase& c : cases) {
        const std::vector<uint8_t> stream = Encode(c.data, c.modes);
        EXPECT_EQ(c.symbols, ReadSymbols(stream, c.modes.largeMode, c.symbols.size())) << c.name;
    }
}

TEST(StreamEncoderTest, EverySegmentStartsAfresh) {
    // The second segment repeats the first but cannot copy from it.
    const std::vector<uint8_t> cut = EncodeSegments("abcabc", kPlain, {3, 3});
    EXPECT_EQ((std::vector<uint32_t>{609, 610, 611, 609, 610, 611}), ReadSymbols(cut, false, 6));
    EXPECT_EQ((std::vector<uint32_t>{609, 610, 611, 609, 255, 0}),
              ReadSymbols(Encode("abcabc"), false, 6));
    // Empty segments add no symbols.
    EXPECT_EQ(Encode("abcabc"), EncodeSegments("abcabc", kPlain, {0, 6, 0, 0}));
    EXPECT_EQ(Encode(""), EncodeSegments("", kPlain, {0, 0}));
    EXPECT_EQ(560u, Encode("").size());
    EXPECT_EQ(880u, Encode("", {false, true}).size());
}

TEST(StreamEncoderTest, GrowingTargetsGiveTheSameStream) {
    const std::string text = ReadCorpusFile("canterbury/fields.c");
    ASSERT_FALSE(text.empty());
    const int32_t size = static_cast<int32_t>(text.size());
    for (const Modes& modes : kAllModes) {
        const std::vector<uint8_t> once = EncodeSegments(text, modes, {size});
        for (int32_t step : {1, 7, 1000}) {
            EXPECT_EQ(once, EncodeSegments(text, modes, {size}, step))
                << ModeName(modes) << " step " << step;
        }
        // A target beyond the segment stops at its end.
        EXPECT_EQ(once, EncodeSegments(text, modes, {size}, size + 100)) << ModeName(modes);
    }
}

}  // namespace
