#include "codec/stream_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codec/stream_format.h"
#include "history_probe.h"
#include "piece_byte_source.h"
#include "stream_builder.h"

namespace {

// A decoder over bytes that it keeps, and the area of the current segment,
// exactly as large as the segment and filled with '#' beforehand.
struct Decoding {
    Decoding(std::vector<uint8_t> data, bool fullUpdate, bool largeMode, uint32_t pieceSize = 0)
        : bytes(std::move(data)),
          source(bytes.data(), static_cast<uint32_t>(bytes.size()), pieceSize),
          decoder(source, fullUpdate, largeMode) {}

    void Segment(int32_t size) {
        area = std::make_unique<uint8_t[]>(size > 0 ? size : 1);
        std::memset(area.get(), '#', size);
        areaSize = size;
        decoder.Reset(area.get(), size);
    }
    // Decodes the next segment in one call.
    DecodeStatus Whole(int32_t size) {
        Segment(size);
        return decoder.DecodeUntil(size);
    }
    std::string Output() const {
        return std::string(reinterpret_cast<const char*>(area.get()), decoder.Produced());
    }
    std::string Area() const {
        return std::string(reinterpret_cast<const char*>(area.get()), areaSize);
    }

    std::vector<uint8_t> bytes;
    PieceByteSource source;
    StreamDecoder decoder;
    std::unique_ptr<uint8_t[]> area;
    int32_t areaSize = 0;
};

struct Registration {
    uint32_t position;
    uint32_t length;
    bool operator==(const Registration& o) const {
        return position == o.position && length == o.length;
    }
};

std::ostream& operator<<(std::ostream& out, const Registration& r) {
    return out << "(" << r.position << ", " << r.length << ")";
}

// The filled slots of one context byte's ring, from slot 0 up.
std::vector<Registration> Ring(const StreamDecoder& decoder, uint8_t context) {
    std::vector<Registration> ring;
    for (uint32_t i = 0; !HistoryProbe::Slot(decoder, context, i).empty; ++i) {
        const HistoryProbe::SlotView slot = HistoryProbe::Slot(decoder, context, i);
        ring.push_back({slot.position, slot.length});
    }
    return ring;
}

CodeLengths LengthsFor(bool largeMode) {
    return largeMode ? UniformLengths(true) : AbcLengths();
}

// ABCABCABCX: literals A B C A, a copy of 5 from the newest slot of context
// A (offset D - 1), literal X.
StreamBuilder& Abc(StreamBuilder& stream, bool largeMode) {
    return stream.Literals("ABCA").CodedCopy(SlotCount(largeMode) - 1, 5).Literal('X');
}

std::vector<uint8_t> AbcStream(bool largeMode = false) {
    StreamBuilder stream(LengthsFor(largeMode));
    return Abc(stream, largeMode).Bytes();
}

TEST(StreamDecoder, WorkedExampleRegistersEachStep) {
    struct Case {
        bool largeMode;
        bool fullUpdate;
        std::vector<Registration> a, b, c;
        uint16_t nextA, nextB, nextC;
    };
    const std::vector<Registration> aHeads = {{1, 1}, {4, 5}};
    const Case cases[] = {
        {false, false, aHeads, {{2, 1}}, {{3, 1}, {9, 1}}, 2, 1, 2},
        {true, false, aHeads, {{2, 1}}, {{3, 1}, {9, 1}}, 2, 1, 2},
        // The copy's inner positions 5..8 are registered too.
        {false,
         true,
         {{1, 1}, {4, 5}, {7, 2}},
         {{2, 1}, {5, 4}, {8, 1}},
         {{3, 1}, {6, 3}, {9, 1}},
         3,
         3,
         3},
        {true,
         true,
         {{1, 1}, {4, 5}, {7, 2}},
         {{2, 1}, {5, 4}, {8, 1}},
         {{3, 1}, {6, 3}, {9, 1}},
         3,
         3,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "large " << c.largeMode << " full " << c.fullUpdate);
        Decoding d(AbcStream(c.largeMode), c.fullUpdate, c.largeMode);
        ASSERT_TRUE(d.decoder.Ready());
        EXPECT_EQ(d.Whole(10), DecodeStatus::Ok);
        EXPECT_EQ(d.Output(), "ABCABCABCX");
        EXPECT_EQ(Ring(d.decoder, 'A'), c.a);
        EXPECT_EQ(Ring(d.decoder, 'B'), c.b);
        EXPECT_EQ(Ring(d.decoder, 'C'), c.c);
        EXPECT_EQ(Ring(d.decoder, 'X'), std::vector<Registration>{});
        EXPECT_EQ(HistoryProbe::NextSlot(d.decoder, 'A'), c.nextA);
        EXPECT_EQ(HistoryProbe::NextSlot(d.decoder, 'B'), c.nextB);
        EXPECT_EQ(HistoryProbe::NextSlot(d.decoder, 'C'), c.nextC);
        EXPECT_EQ(HistoryProbe::FilledSlots(d.decoder, 'A'), c.nextA);
    }
}

TEST(StreamDecoder, AreaSizeDecidesWhereTheWorkedExampleEnds) {
    struct Case {
        int32_t size;
        DecodeStatus status;
        std::string area;  // '#': never written
    };
    const Case cases[] = {
        {10, DecodeStatus::Ok, "ABCABCABCX"},
        {9, DecodeStatus::Ok, "ABCABCABC"},  // the copy ends exactly at the end
        {8, DecodeStatus::AreaExceeded, "ABCA####"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Decoding d(AbcStream(), false, false);
        EXPECT_EQ(d.Whole(c.size), c.status);
        EXPECT_EQ(d.Area(), c.area);
        EXPECT_EQ(d.decoder.Produced(), c.status == DecodeStatus::Ok ? c.size : 4);
    }
}

TEST(StreamDecoder, SlotLengthCopyTakesTheStoredLength) {
    // Symbol 511 in place of step 5 copies the one byte stored with slot 0.
    StreamBuilder stream(AbcLengths());
    stream.Literals("ABCA").Symbol(511).Literal('X');
    Decoding d(stream.Bytes(), false, false);
    EXPECT_EQ(d.Whole(6), DecodeStatus::Ok);
    EXPECT_EQ(d.Output(), "ABCABX");
}

TEST(StreamDecoder, BothCopyKindsInBothModes) {
    // xABCDyABCDzABCD: a coded-length copy of BCD, then a slot-length copy
    // of the slot it registered, while the next slot is still empty.
    for (bool largeMode : {false, true}) {
        for (bool fullUpdate : {false, true}) {
            SCOPED_TRACE(testing::Message() << "large " << largeMode << " full " << fullUpdate);
            uint32_t newest = SlotCount(largeMode) - 1;
            StreamBuilder stream(UniformLengths(largeMode));
            stream.Literals("xABCDyA").CodedCopy(newest, 3).Literals("zA").SlotCopy(newest);
            Decoding d(stream.Bytes(), fullUpdate, largeMode);
            EXPECT_EQ(d.Whole(15), DecodeStatus::Ok);
            EXPECT_EQ(d.Output(), "xABCDyABCDzABCD");
            EXPECT_EQ(Ring(d.decoder, 'A'), (std::vector<Registration>{{2, 1}, {7, 3}, {12, 3}}));
        }
    }
}

// A segment with long and overlapping copies: a text whose every byte is
// followed by another, then copies from the newest slot and a few literals;
// "END" follows as a segment of its own.
std::vector<uint8_t> MixedStream(int32_t& segmentSize) {
    const char* text = "the quick brown fox jumps over a lazy dog; then";
    StreamBuilder stream(UniformLengths(false));
    stream.Literals(text);
    segmentSize = static_cast<int32_t>(std::strlen(text));
    uint32_t state = 7;
    for (int step = 0; step < 60; ++step) {
        state = state * 1103515245u + 12345u;
        if (step % 3 == 2) {
            stream.Literal(static_cast<uint8_t>(text[(state >> 8) % 10]));
            segmentSize += 1;
        } else {
            uint32_t length = 2 + (state >> 16) % 40;
            stream.CodedCopy(255, length);
            segmentSize += static_cast<int32_t>(length);
        }
    }
    return stream.Literals("END").Bytes();
}

TEST(StreamDecoder, GrowingTargetsGiveWhatOneCallGives) {
    int32_t size = 0;
    std::vector<uint8_t> bytes = MixedStream(size);
    Decoding whole(bytes, true, false);
    ASSERT_EQ(whole.Whole(size), DecodeStatus::Ok);
    const std::string expected = whole.Area();
    ASSERT_EQ(whole.Whole(3), DecodeStatus::Ok);
    ASSERT_EQ(whole.Output(), "END");

    for (uint32_t pieceSize : {0u, 5u}) {
        for (int32_t step : {1, 7, 100}) {
            SCOPED_TRACE(testing::Message() << "piece " << pieceSize << " step " << step);
            Decoding parts(bytes, true, false, pieceSize);
            parts.Segment(size);
            for (int32_t target = step; parts.decoder.Produced() < size; target += step) {
                ASSERT_EQ(parts.decoder.DecodeUntil(target), DecodeStatus::Ok);
                ASSERT_GE(parts.decoder.Produced(), std::min(target, size));
            }
            EXPECT_EQ(parts.Area(), expected);
            // The same bit position: the next segment decodes alike.
            EXPECT_EQ(parts.Whole(3), DecodeStatus::Ok);
            EXPECT_EQ(parts.Output(), "END");
        }
    }
}

TEST(StreamDecoder, AStepIsNeverSplitAtATarget) {
    Decoding d(AbcStream(), false, false);
    d.Segment(10);
    EXPECT_EQ(d.decoder.DecodeUntil(5), DecodeStatus::Ok);
    EXPECT_EQ(d.decoder.Produced(), 9);  // the copy over positions 4..8
    EXPECT_EQ(d.decoder.DecodeUntil(9), DecodeStatus::Ok);
    EXPECT_EQ(d.decoder.Produced(), 9);
    EXPECT_EQ(d.decoder.DecodeUntil(10), DecodeStatus::Ok);
    EXPECT_EQ(d.Output(), "ABCABCABCX");
}

TEST(StreamDecoder, TargetsNotAboveProducedReadNothing) {
    Decoding d(AbcStream(), false, false);
    d.Segment(10);
    EXPECT_EQ(d.decoder.DecodeUntil(0), DecodeStatus::Ok);
    EXPECT_EQ(d.decoder.DecodeUntil(-3), DecodeStatus::Ok);
    EXPECT_EQ(d.decoder.Produced(), 0);
    EXPECT_EQ(d.decoder.DecodeUntil(2), DecodeStatus::Ok);
    EXPECT_EQ(d.decoder.DecodeUntil(1), DecodeStatus::Ok);
    EXPECT_EQ(d.decoder.Produced(), 2);
    // A target beyond the area stands for the whole area.
    EXPECT_EQ(d.decoder.DecodeUntil(1000), DecodeStatus::Ok);
    EXPECT_EQ(d.Output(), "ABCABCABCX");
}

TEST(StreamDecoder, ACopyAsFirstStepOfASegmentFails) {
    struct Case {
        const char* name;
        int32_t size;
        DecodeStatus status;
        void (*write)(StreamBuilder&);
    };
    const Case cases[] = {
        {"coded-length", 10, DecodeStatus::BadReference,
         [](StreamBuilder& s) { s.CodedCopy(255, 3); }},
        {"too long for the area", 10, DecodeStatus::AreaExceeded,
         [](StreamBuilder& s) { s.CodedCopy(0, 11); }},
        {"slot-length", 10, DecodeStatus::BadReference, [](StreamBuilder& s) { s.SlotCopy(0); }},
        // The history of the previous segment is gone.
        {"after a reset", 10, DecodeStatus::BadReference,
         [](StreamBuilder& s) { s.Literal('A').CodedCopy(255, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamBuilder stream(AbcLengths());
        Abc(stream, false);
        c.write(stream);
        Decoding d(stream.Bytes(), false, false);
        ASSERT_EQ(d.Whole(10), DecodeStatus::Ok);
        EXPECT_EQ(d.Whole(c.size), c.status);
        EXPECT_EQ(d.Area().substr(1), std::string(c.size - 1, '#'));
    }
}

TEST(StreamDecoder, EscapedLengths) {
    struct Case {
        uint32_t f;
        uint32_t value;
        DecodeStatus status;
    };
    const Case cases[] = {
        {7, 198, DecodeStatus::Ok},                    // 200 bytes: fills the area
        {7, 199, DecodeStatus::AreaExceeded},          // one more
        {31, 0x80000000, DecodeStatus::AreaExceeded},  //
        {31, 0xFFFFFFFF, DecodeStatus::AreaExceeded},  // copy length 2^32 + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        StreamBuilder stream(AbcLengths());
        stream.Literals("aa").Symbol(255).Escape(c.f, c.value);
        Decoding d(stream.Bytes(), false, false);
        EXPECT_EQ(d.Whole(202), c.status);
        EXPECT_EQ(d.decoder.Produced(), c.status == DecodeStatus::Ok ? 202 : 2);
        if (c.status == DecodeStatus::Ok) {
            EXPECT_EQ(d.Output(), std::string(202, 'a'));
        }
    }
}

// 257 literals a wrap the ring of a: slot k holds (k + 1, 1), next slot 0.
StreamBuilder WrappedRingOfA() {
    StreamBuilder stream(UniformLengths(false));
    for (int i = 0; i < 257; ++i) {
        stream.Literal('a');
    }
    return stream;
}

TEST(StreamDecoder, SlotLengthCopyOnAWrappedRingRefillsFromTheOldest) {
    struct Case {
        uint32_t offset;
        Registration slot0, slot5;
    };
    const Case cases[] = {
        // The used slot 5 takes the oldest entry; the registration then
        // overwrites the oldest.
        {5, {257, 1}, {1, 1}},
        // Offset 0 uses the oldest itself: only the registration changes it.
        {0, {257, 1}, {6, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        StreamBuilder stream = WrappedRingOfA();
        stream.SlotCopy(c.offset);
        Decoding d(stream.Bytes(), false, false);
        EXPECT_EQ(d.Whole(258), DecodeStatus::Ok);
        std::vector<Registration> ring = Ring(d.decoder, 'a');
        ASSERT_EQ(ring.size(), 256u);
        EXPECT_EQ(ring[0], c.slot0);
        EXPECT_EQ(ring[5], c.slot5);
        EXPECT_EQ(ring[1], (Registration{2, 1}));
        EXPECT_EQ(HistoryProbe::NextSlot(d.decoder, 'a'), 1);
    }
}

// A decoder takes over the slot table of the one before it in its mode,
// filled slots and all: the entries of that other stream are never taken for
// its own. A copy from the full ring of a in the first decoder is a copy from
// an empty slot in the second.
TEST(StreamDecoder, ALaterDecoderNeverSeesTheSlotsOfAnEarlierOne) {
    StreamBuilder filled = WrappedRingOfA();
    filled.SlotCopy(5);
    {
        Decoding first(filled.Bytes(), false, false);
        ASSERT_EQ(first.Whole(258), DecodeStatus::Ok);
        ASSERT_EQ(Ring(first.decoder, 'a').size(), 256u);
    }
    for (bool slotLength : {true, false}) {
        SCOPED_TRACE(slotLength);
        StreamBuilder stream(UniformLengths(false));
        stream.Literal('a').Literal('a');
        // Slot 5 of a: filled in the first decoder only.
        if (slotLength) {
            stream.SlotCopy(5);
        } else {
            stream.CodedCopy(5, 3);
        }
        Decoding second(stream.Bytes(), false, false);
        EXPECT_EQ(second.Whole(10), DecodeStatus::BadReference);
        EXPECT_EQ(second.Output(), "aa");
    }
}

TEST(StreamDecoder, FullUpdateRegistersInnerPositionsOnlyInUnwrappedRings) {
    // After the wrap: b at 257, a at 258, then a copy of "baba" from slot 0
    // of a (position 257) over 259..262, whose inner positions follow b, a, b.
    for (bool fullUpdate : {false, true}) {
        SCOPED_TRACE(fullUpdate);
        StreamBuilder stream = WrappedRingOfA();
        stream.Literals("ba").CodedCopy(255, 4);
        Decoding d(stream.Bytes(), fullUpdate, false);
        EXPECT_EQ(d.Whole(263), DecodeStatus::Ok);
        EXPECT_EQ(d.Output().substr(255), "aabababa");
        std::vector<Registration> ringA = Ring(d.decoder, 'a');
        ASSERT_EQ(ringA.size(), 256u);
        EXPECT_EQ(ringA[0], (Registration{257, 1}));
        EXPECT_EQ(ringA[1], (Registration{259, 4}));
        EXPECT_EQ(ringA[2], (Registration{3, 1}));  // position 261 was skipped
        EXPECT_EQ(HistoryProbe::NextSlot(d.decoder, 'a'), 2);
        std::vector<Registration> ringB = {{258, 1}};
        if (fullUpdate) {
            ringB.push_back({260, 3});
            ringB.push_back({262, 1});
        }
        EXPECT_EQ(Ring(d.decoder, 'b'), ringB);
    }
}

TEST(StreamDecoder, SegmentsGoOnAtTheNextBit) {
    // "AB" takes 5 bits, so the next segment starts inside a byte; empty
    // segments between take no bits at all.
    StreamBuilder stream(AbcLengths());
    stream.Literals("AB");
    Abc(stream, false);
    Decoding d(stream.Bytes(), true, false);
    EXPECT_EQ(d.Whole(2), DecodeStatus::Ok);
    EXPECT_EQ(d.Output(), "AB");
    EXPECT_EQ(d.Whole(0), DecodeStatus::Ok);
    EXPECT_EQ(d.Whole(0), DecodeStatus::Ok);
    EXPECT_EQ(d.Whole(10), DecodeStatus::Ok);
    EXPECT_EQ(d.Output(), "ABCABCABCX");
}

TEST(StreamDecoder, ACutInsideTheHeaderFailsAtTheFirstCall) {
    std::vector<uint8_t> bytes = AbcStream();
    bytes.resize(300);
    Decoding d(bytes, false, false);
    d.Segment(10);
    EXPECT_EQ(d.decoder.DecodeUntil(0), DecodeStatus::Truncated);
    EXPECT_EQ(d.decoder.DecodeUntil(10), DecodeStatus::Truncated);
    EXPECT_EQ(d.decoder.Produced(), 0);
}

TEST(StreamDecoder, ACutInsideTheSymbolsFailsTheCallThatReadsFiller) {
    // Zero bits decode as literal 0x00 here, so filler alone would look fine.
    // XYZ take 33 bits; the 7 zero bits that complete the last byte are real.
    StreamBuilder stream(FillerLiteralLengths());
    stream.Literals("XYZ");
    std::vector<uint8_t> bytes = stream.Bytes();

    Decoding whole(bytes, false, false);
    EXPECT_EQ(whole.Whole(10), DecodeStatus::Truncated);
    EXPECT_EQ(whole.Output(), std::string("XYZ") + std::string(7, '\0'));
    EXPECT_EQ(whole.decoder.DecodeUntil(10), DecodeStatus::Truncated);

    Decoding parts(bytes, false, false);
    parts.Segment(10);
    EXPECT_EQ(parts.decoder.DecodeUntil(3), DecodeStatus::Ok);
    EXPECT_EQ(parts.decoder.DecodeUntil(4), DecodeStatus::Truncated);
    EXPECT_EQ(parts.decoder.Produced(), 4);
    // Every later call refuses at once, whatever the target.
    EXPECT_EQ(parts.decoder.DecodeUntil(6), DecodeStatus::Truncated);
    EXPECT_EQ(parts.decoder.DecodeUntil(0), DecodeStatus::Truncated);
    EXPECT_EQ(parts.decoder.Produced(), 4);
    parts.Segment(5);
    EXPECT_EQ(parts.decoder.DecodeUntil(5), DecodeStatus::Truncated);
    EXPECT_EQ(parts.decoder.Produced(), 0);
}

TEST(StreamDecoder, AFailedCheckWinsOverTheCut) {
    // AB take 5 bits; the filler after them reads as symbol 0 (13 zero bits)
    // with length value 0, a copy of 2 that does not fit into 3 bytes.
    StreamBuilder stream(AbcLengths());
    stream.Literals("AB");
    Decoding d(stream.Bytes(), false, false);
    EXPECT_EQ(d.Whole(3), DecodeStatus::AreaExceeded);
    EXPECT_EQ(d.decoder.DecodeUntil(3), DecodeStatus::Truncated);
}

TEST(StreamDecoder, ACompleteStreamIsNotRefused) {
    // Eight 11-bit literals end exactly at a byte boundary.
    StreamBuilder stream(FillerLiteralLengths());
    stream.Literals("complete");
    ASSERT_EQ(stream.BitCount() % 8, 0u);
    Decoding d(stream.Bytes(), false, false, 3);
    EXPECT_EQ(d.Whole(8), DecodeStatus::Ok);
    EXPECT_EQ(d.Output(), "complete");
    EXPECT_EQ(d.Whole(0), DecodeStatus::Ok);
}

TEST(StreamDecoder, ABadCodeFailsTheCallAndEveryLaterOne) {
    // Copy symbols weight 0 and literals weight 8: the literals get 9-bit
    // codes, and one bits lead into copy codes far longer than 32 bits. The
    // length header of zeros does the same for length symbols.
    std::vector<uint8_t> mainFields(768, 8);
    std::fill_n(mainFields.begin(), 512, uint8_t{0});
    BitWriter stream;
    for (uint8_t field : mainFields) {
        stream.Put(field, 5);
    }
    for (uint32_t s = 0; s < 128; ++s) {
        stream.Put(0, 5);
    }
    RebuiltCodes main;
    ASSERT_TRUE(RebuildCodes(mainFields, main));
    ASSERT_EQ(main.lengths[512 + 'A'], 9);
    for (uint32_t s : {512u + 'A', 512u + 'B'}) {
        stream.Put(main.codes[s] >> 23, 9);
    }
    stream.Put(~uint64_t{0}, 64);

    Decoding d(stream.Bytes(), false, false);
    d.Segment(10);
    EXPECT_EQ(d.decoder.DecodeUntil(2), DecodeStatus::Ok);
    EXPECT_EQ(d.Output(), "AB");
    EXPECT_EQ(d.decoder.DecodeUntil(10), DecodeStatus::BadCode);
    EXPECT_EQ(d.decoder.DecodeUntil(0), DecodeStatus::BadCode);
}

}  // namespace
