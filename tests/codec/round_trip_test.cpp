// What the encoder writes, the decoder restores: corpus files in all four mode
// combinations and several segment cuts, with the histories of both ends
// compared after every segment.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/byte_source.h"
#include "codec/stream_decoder.h"
#include "codec/stream_encoder.h"
#include "corpus_params.h"
#include "encoder_test_helpers.h"
#include "history_probe.h"

namespace {

struct History {
    std::vector<HistoryProbe::SlotView> slots;
    std::vector<uint16_t> nextSlot;
    std::vector<uint16_t> filledSlots;
};

History Snapshot(const StreamEncoder& encoder, uint32_t slotCount) {
    History history;
    for (uint32_t c = 0; c < 256; ++c) {
        for (uint32_t i = 0; i < slotCount; ++i) {
            history.slots.push_back(HistoryProbe::Slot(encoder, static_cast<uint8_t>(c), i));
        }
        history.nextSlot.push_back(HistoryProbe::NextSlot(encoder, static_cast<uint8_t>(c)));
        history.filledSlots.push_back(HistoryProbe::FilledSlots(encoder, static_cast<uint8_t>(c)));
    }
    return history;
}

// The encoder holds the decoder's history, slot for slot.
void ExpectSameHistory(const History& encoder, const StreamDecoder& decoder, uint32_t slotCount) {
    for (uint32_t c = 0; c < 256; ++c) {
        const uint8_t context = static_cast<uint8_t>(c);
        ASSERT_EQ(encoder.nextSlot[c], HistoryProbe::NextSlot(decoder, context)) << c;
        ASSERT_EQ(encoder.filledSlots[c], HistoryProbe::FilledSlots(decoder, context)) << c;
        for (uint32_t i = 0; i < encoder.filledSlots[c]; ++i) {
            const HistoryProbe::SlotView& mine = encoder.slots[c * slotCount + i];
            const HistoryProbe::SlotView theirs = HistoryProbe::Slot(decoder, context, i);
            ASSERT_EQ(mine.empty, theirs.empty) << c << "/" << i;
            ASSERT_EQ(mine.position, theirs.position) << c << "/" << i;
            ASSERT_EQ(mine.length, theirs.length) << c << "/" << i;
        }
    }
}

// Encodes as the creation driver does (targets growing by 20,000 bytes),
// then decodes segment by segment.
void ExpectRoundTrip(const std::string& data, const Modes& modes,
                     const std::vector<int32_t>& segments) {
    const uint32_t slotCount = SlotCount(modes.largeMode);
    RecordingSink sink;
    std::vector<History> histories;
    {
        StreamEncoder encoder(sink, modes.fullUpdate, modes.largeMode);
        ASSERT_TRUE(encoder.Ready());
        size_t start = 0;
        for (int32_t size : segments) {
            encoder.Reset(Bytes(data) + start, size);
            for (int32_t position = 0; position < size;) {
                position += 20000;
                encoder.EncodeUntil(position);
            }
            histories.push_back(Snapshot(encoder, slotCount));
            start += static_cast<size_t>(size);
        }
        ASSERT_EQ(encoder.Finish(), FinishResult::Done);
    }

    MemoryByteSource source(sink.bytes.data(), static_cast<uint32_t>(sink.bytes.size()));
    StreamDecoder decoder(source, modes.fullUpdate, modes.largeMode);
    ASSERT_TRUE(decoder.Ready());
    size_t start = 0;
    for (size_t n = 0; n < segments.size(); ++n) {
        const int32_t size = segments[n];
        std::vector<uint8_t> area(static_cast<size_t>(size) + 1);
        decoder.Reset(area.data(), size);
        ASSERT_EQ(DecodeStatus::Ok, decoder.DecodeUntil(size)) << "segment " << n;
        ASSERT_TRUE(std::equal(area.begin(), area.begin() + size, Bytes(data) + start))
            << "segment " << n;
        ExpectSameHistory(histories[n], decoder, slotCount);
        start += static_cast<size_t>(size);
    }
}

std::vector<std::vector<int32_t>> Cuts(int32_t size) {
    const int32_t third = size / 3;
    const int32_t first = size < 1 ? size : 1;
    return {
        {size},
        {third, third, size - 2 * third},
        {0, first, 0, size - first},
    };
}

class RoundTripTest : public testing::TestWithParam<CorpusParam> {};

TEST_P(RoundTripTest, CorpusFileInAllCuts) {
    const std::string data = ReadCorpusFile(std::get<0>(GetParam()));
    ASSERT_FALSE(data.empty());
    const Modes& modes = kAllModes[std::get<1>(GetParam())];
    for (const std::vector<int32_t>& segments : Cuts(static_cast<int32_t>(data.size()))) {
        SCOPED_TRACE(testing::Message() << segments.size() << " segments");
        ExpectRoundTrip(data, modes, segments);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RoundTripTest,
                         testing::Combine(testing::ValuesIn(kSmallCorpusFiles),
                                          testing::Range(0, 4)),
                         CorpusParamName);

#ifndef _WIN32
INSTANTIATE_TEST_SUITE_P(LargeCorpus, RoundTripTest,
                         testing::Combine(testing::ValuesIn(kLargeCorpusFiles),
                                          testing::Range(0, 4)),
                         CorpusParamName);

// More symbols than the store holds: the stream switches to direct mode in
// the middle and must still decode. Mostly literals of 64 values, with
// repeats so that copies come before and after the switch.
TEST(DirectModeRoundTripTest, StreamLongerThanTheSymbolStore) {
    std::string data;
    uint32_t seed = 99;
    while (data.size() < 10'000'000) {
        seed = seed * 1103515245u + 12345u;
        if ((seed >> 8) % 256 == 0 && data.size() > 1000) {
            data.append(data, data.size() - 1000 + (seed >> 20) % 900, 40);
        } else {
            data += static_cast<char>('!' + (seed >> 16) % 64);
        }
    }
    const int32_t size = static_cast<int32_t>(data.size());
    for (const Modes& modes : kAllModes) {
        RecordingSink sink;
        {
            StreamEncoder encoder(sink, modes.fullUpdate, modes.largeMode);
            encoder.Reset(Bytes(data), size);
            encoder.EncodeUntil(size);
            // Only direct mode writes before Finish.
            EXPECT_FALSE(sink.bytes.empty());
            ASSERT_EQ(encoder.Finish(), FinishResult::Done);
        }
        MemoryByteSource source(sink.bytes.data(), static_cast<uint32_t>(sink.bytes.size()));
        StreamDecoder decoder(source, modes.fullUpdate, modes.largeMode);
        std::string decoded(data.size(), '\0');
        decoder.Reset(reinterpret_cast<uint8_t*>(decoded.data()), size);
        ASSERT_EQ(DecodeStatus::Ok, decoder.DecodeUntil(size)) << ModeName(modes);
        EXPECT_TRUE(decoded == data) << ModeName(modes);
    }
}
#endif

}  // namespace
