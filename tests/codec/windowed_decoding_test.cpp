// A segment decoded in a window smaller than itself gives the bytes, the
// history and the refusals of the same segment decoded whole, whatever the
// window's size: copies whose source left the window are read back, copies
// longer than the window go on across slides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codec/byte_source.h"
#include "codec/segment_history.h"
#include "codec/stream_decoder.h"
#include "encoder_test_helpers.h"
#include "history_probe.h"

namespace {

// Keeps what leaves the window, as a consumer's files would.
class KeptHistory : public SegmentHistory {
  public:
    bool ReadBack(uint32_t position, uint8_t* buffer, uint32_t count) override {
        ++reads;
        if (failing || position + count > bytes.size()) return false;
        std::memcpy(buffer, bytes.data() + position, count);
        return true;
    }
    std::vector<uint8_t> bytes;
    int reads = 0;
    bool failing = false;
};

// Blocks of noise that come back further apart than any window here, one
// run far longer than the windows, text, and a period longer than 16 bytes
// repeated past a window's length.
std::string LongReach() {
    std::string data;
    uint32_t seed = 7;
    auto noise = [&seed](size_t n) {
        std::string block;
        for (size_t i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            block += static_cast<char>(seed >> 24);
        }
        return block;
    };
    const std::string a = noise(700);
    const std::string b = noise(300);
    data += a + noise(5000) + b + a;
    data += std::string(9000, 'z');
    for (int i = 0; i < 40; ++i) data += "the window slides over line " + std::to_string(i) + "\n";
    data += b + noise(3000) + a + b;
    const std::string period = noise(37);
    for (int i = 0; i < 200; ++i) data += period;
    data += a;
    return data;
}

struct Outcome {
    DecodeStatus status;
    std::vector<uint8_t> bytes;  // as far as produced
};

Outcome DecodeWhole(const std::vector<uint8_t>& stream, const Modes& modes, int32_t size) {
    MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
    StreamDecoder decoder(source, modes.fullUpdate, modes.largeMode);
    std::vector<uint8_t> area(static_cast<size_t>(size));
    decoder.Reset(area.data(), size);
    Outcome outcome{decoder.DecodeUntil(size), {}};
    area.resize(static_cast<size_t>(decoder.Produced()));
    outcome.bytes = area;
    return outcome;
}

// Decodes in steps of step bytes through a window of window bytes, keeping
// keep of them at each slide; the decoder is left for a look at its history.
Outcome DecodeWindowed(StreamDecoder& decoder, KeptHistory& history, int32_t size, uint32_t window,
                       uint32_t keep, int32_t step) {
    std::vector<uint8_t> area(window);
    decoder.ResetWindowed(area.data(), window, size, history);
    DecodeStatus status = DecodeStatus::Ok;
    for (int32_t target = 0; target < size && status == DecodeStatus::Ok;) {
        target = std::min(target + step, size);
        while ((status = decoder.DecodeUntil(target)) == DecodeStatus::WindowFull) {
            const uint32_t held = static_cast<uint32_t>(decoder.Produced()) - decoder.WindowStart();
            history.bytes.insert(history.bytes.end(), area.begin(), area.begin() + (held - keep));
            decoder.Slide(keep);
            EXPECT_EQ(history.bytes.size(), decoder.WindowStart());
        }
    }
    const uint32_t held = static_cast<uint32_t>(decoder.Produced()) - decoder.WindowStart();
    Outcome outcome{status, history.bytes};
    outcome.bytes.insert(outcome.bytes.end(), area.begin(), area.begin() + held);
    return outcome;
}

void ExpectSameHistory(const StreamDecoder& whole, const StreamDecoder& windowed, bool largeMode) {
    for (uint32_t c = 0; c < 256; ++c) {
        const uint8_t context = static_cast<uint8_t>(c);
        ASSERT_EQ(HistoryProbe::NextSlot(whole, context),
                  HistoryProbe::NextSlot(windowed, context));
        const uint16_t filled = HistoryProbe::FilledSlots(whole, context);
        ASSERT_EQ(filled, HistoryProbe::FilledSlots(windowed, context)) << c;
        ASSERT_LE(filled, SlotCount(largeMode));
        for (uint32_t i = 0; i < filled; ++i) {
            ASSERT_EQ(HistoryProbe::Slot(whole, context, i).position,
                      HistoryProbe::Slot(windowed, context, i).position);
            ASSERT_EQ(HistoryProbe::Slot(whole, context, i).length,
                      HistoryProbe::Slot(windowed, context, i).length);
        }
    }
}

struct WindowCase {
    uint32_t window;
    uint32_t keep;
    int32_t step;
};

// Windows smaller than a copy, than the distance of a reference, keeping a
// single byte or most of the window, targets coarser and finer than it.
const WindowCase kWindows[] = {
    {64, 1, 100000}, {256, 128, 20000}, {1000, 999, 333}, {4096, 2048, 7}, {17, 16, 1000},
};

TEST(WindowedDecoding, GivesTheBytesAndTheHistoryOfTheWholeSegment) {
    const std::string data = LongReach();
    const int32_t size = static_cast<int32_t>(data.size());
    for (const Modes& modes : kAllModes) {
        const std::vector<uint8_t> stream = Encode(data, modes);
        MemoryByteSource wholeSource(stream.data(), static_cast<uint32_t>(stream.size()));
        StreamDecoder whole(wholeSource, modes.fullUpdate, modes.largeMode);
        std::vector<uint8_t> area(data.size());
        whole.Reset(area.data(), size);
        ASSERT_EQ(DecodeStatus::Ok, whole.DecodeUntil(size));
        for (const WindowCase& w : kWindows) {
            SCOPED_TRACE(ModeName(modes) + " window " + std::to_string(w.window));
            MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
            StreamDecoder decoder(source, modes.fullUpdate, modes.largeMode);
            KeptHistory history;
            const Outcome outcome =
                DecodeWindowed(decoder, history, size, w.window, w.keep, w.step);
            ASSERT_EQ(DecodeStatus::Ok, outcome.status);
            ASSERT_EQ(std::string(outcome.bytes.begin(), outcome.bytes.end()), data);
            EXPECT_GT(history.reads, 0);  // references did reach past the window
            ExpectSameHistory(whole, decoder, modes.largeMode);
        }
    }
}

// Every segment of a stream, the later ones after the bit position the
// earlier ones left: a window keeps nothing of one segment for the next.
TEST(WindowedDecoding, SegmentsFollowOneAnother) {
    const std::string data = LongReach();
    const int32_t third = static_cast<int32_t>(data.size() / 3);
    const std::vector<int32_t> cuts = {third, 0, third,
                                       static_cast<int32_t>(data.size()) - 2 * third};
    for (const Modes& modes : kAllModes) {
        SCOPED_TRACE(ModeName(modes));
        const std::vector<uint8_t> stream = EncodeSegments(data, modes, cuts);
        MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
        StreamDecoder decoder(source, modes.fullUpdate, modes.largeMode);
        std::string out;
        for (int32_t size : cuts) {
            KeptHistory history;
            const Outcome outcome = DecodeWindowed(decoder, history, size, 300, 150, 5000);
            ASSERT_EQ(DecodeStatus::Ok, outcome.status);
            out.append(outcome.bytes.begin(), outcome.bytes.end());
        }
        EXPECT_EQ(out, data);
    }
}

// Damage met in a window is the damage met in the whole segment, with the
// same bytes before it: the streams of the round trip above with one byte
// changed at places through the whole stream.
TEST(WindowedDecoding, DamageEndsWhereItEndsTheWholeSegment) {
    const std::string data = LongReach();
    const int32_t size = static_cast<int32_t>(data.size());
    for (const Modes& modes : kAllModes) {
        const std::vector<uint8_t> good = Encode(data, modes);
        int refused = 0;
        for (size_t at = 600; at < good.size(); at += good.size() / 23) {
            for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x5A}, uint8_t{0xFF}}) {
                SCOPED_TRACE(ModeName(modes) + " byte " + std::to_string(at));
                std::vector<uint8_t> stream = good;
                stream[at] ^= flip;
                const Outcome whole = DecodeWhole(stream, modes, size);
                MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
                StreamDecoder decoder(source, modes.fullUpdate, modes.largeMode);
                KeptHistory history;
                const Outcome windowed = DecodeWindowed(decoder, history, size, 200, 100, size);
                ASSERT_EQ(whole.status, windowed.status);
                ASSERT_EQ(whole.bytes, windowed.bytes);
                if (whole.status != DecodeStatus::Ok) ++refused;
            }
        }
        EXPECT_GT(refused, 0);
    }
}

// A history that cannot give its bytes stops the segment; it is no damage
// of the stream.
TEST(WindowedDecoding, AHistoryThatCannotReadBackStopsTheSegment) {
    const std::string data = LongReach();
    const std::vector<uint8_t> stream = Encode(data);
    MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
    StreamDecoder decoder(source, false, false);
    KeptHistory history;
    history.failing = true;
    const int32_t size = static_cast<int32_t>(data.size());
    EXPECT_EQ(DecodeStatus::HistoryLost,
              DecodeWindowed(decoder, history, size, 256, 128, size).status);
    EXPECT_EQ(1, history.reads);
}

}  // namespace
