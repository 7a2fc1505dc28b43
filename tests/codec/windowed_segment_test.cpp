// A segment read from a source through a window smaller than itself codes
// to the very stream of the whole segment in memory: matches that reach
// back before the window, or on past its end, are read again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codec/byte_source.h"
#include "codec/segment_source.h"
#include "codec/stream_decoder.h"
#include "encoder_test_helpers.h"

namespace {

// The bytes of a string, with the reads counted and, from a given read on,
// refused.
class StringSource : public SegmentSource {
  public:
    explicit StringSource(const std::string& bytes, int failFrom = -1)
        : bytes(bytes), failFrom(failFrom) {}
    bool Read(uint32_t position, uint8_t* buffer, uint32_t count) override {
        EXPECT_LE(uint64_t{position} + count, bytes.size());
        if (failFrom >= 0 && reads >= failFrom) return false;
        ++reads;
        if (position < start) backReads = true;
        start = std::max(start, position);
        std::memcpy(buffer, bytes.data() + position, count);
        return true;
    }
    const std::string& bytes;
    int failFrom;
    int reads = 0;
    uint32_t start = 0;  // the furthest read began here
    bool backReads = false;
};

struct Cut {
    const char* name;
    uint32_t window;
    int32_t step;  // the EncodeUntil targets grow by this (0: one call)
};

// The segments given in memory, or those marked from a source.
std::vector<uint8_t> EncodeWindowed(const std::string& data, const Modes& modes,
                                    const std::vector<int32_t>& segments,
                                    const std::vector<bool>& fromSource, const Cut& cut) {
    RecordingSink sink;
    {
        StreamEncoder encoder(sink, modes.fullUpdate, modes.largeMode);
        size_t begin = 0;
        for (size_t i = 0; i < segments.size(); ++i) {
            const std::string piece = data.substr(begin, static_cast<size_t>(segments[i]));
            StringSource source(piece);
            if (fromSource[i]) {
                encoder.Reset(source, segments[i], false, cut.window);
            } else {
                encoder.Reset(Bytes(data) + begin, segments[i]);
            }
            for (int32_t position = 0; position < segments[i];) {
                position += cut.step != 0 ? cut.step : segments[i];
                encoder.EncodeUntil(position);
            }
            EXPECT_FALSE(encoder.ReadFailed());
            if (fromSource[i] && segments[i] > static_cast<int32_t>(cut.window)) {
                EXPECT_TRUE(source.backReads) << "no match reached before the window";
            }
            begin += static_cast<size_t>(segments[i]);
        }
        EXPECT_EQ(encoder.Finish(), FinishResult::Done);
    }
    return sink.bytes;
}

const Cut kCuts[] = {
    {"smallest window", 64, 0},
    {"window of 1000", 1000, 777},
    {"window of 16 KiB", 16384, 20000},
};

TEST(WindowedSegmentTest, SameStreamAsTheWholeSegmentInMemory) {
    const std::string text = FarRepeats(300000, 12345);
    const std::string corpus = ReadCorpusFile("canterbury/kennedy.xls").substr(0, 200000) +
                               ReadCorpusFile("artificial/aaa.txt").substr(0, 30000);
    struct Input {
        const char* name;
        const std::string& data;
    };
    for (const Input& input : {Input{"far repeats", text}, Input{"corpus", corpus}}) {
        const int32_t size = static_cast<int32_t>(input.data.size());
        const int32_t third = size / 3;
        const std::vector<int32_t> segments = {third, size - third};
        for (const Modes& modes : kAllModes) {
            const std::vector<uint8_t> whole = EncodeSegments(input.data, modes, segments);
            for (const Cut& cut : kCuts) {
                SCOPED_TRACE(std::string(input.name) + ", " + ModeName(modes) + ", " + cut.name);
                EXPECT_EQ(EncodeWindowed(input.data, modes, segments, {true, true}, cut), whole);
                // Segments from memory and from a source mix in one stream.
                EXPECT_EQ(EncodeWindowed(input.data, modes, segments, {false, true}, cut), whole);
            }
        }
    }
}

TEST(WindowedSegmentTest, EmptyAndTinySegments) {
    const std::string data = "abcabcabcabcX";
    for (const Modes& modes : kAllModes) {
        SCOPED_TRACE(ModeName(modes));
        const std::vector<int32_t> segments = {0, 1, 12};
        EXPECT_EQ(EncodeWindowed(data, modes, segments, {true, true, true}, kCuts[0]),
                  EncodeSegments(data, modes, segments));
    }
}

TEST(WindowedSegmentTest, AFailedReadStopsTheCoding) {
    const std::string data = FarRepeats(50000, 12345);
    for (int failFrom : {0, 3}) {
        SCOPED_TRACE(failFrom);
        RecordingSink sink;
        StreamEncoder encoder(sink, false, false);
        StringSource source(data, failFrom);
        encoder.Reset(source, static_cast<int32_t>(data.size()), false, 1000);
        encoder.EncodeUntil(static_cast<int32_t>(data.size()));
        EXPECT_TRUE(encoder.ReadFailed());
        EXPECT_EQ(source.reads, failFrom);
        // A next segment, even one in memory, does not make the stream whole.
        encoder.Reset(reinterpret_cast<const uint8_t*>(data.data()), 100, false);
        EXPECT_TRUE(encoder.ReadFailed());
        EXPECT_EQ(encoder.Finish(), FinishResult::NoCodeTables);
    }
}

// The stream of data in one segment from a source, with cost passes cut in
// blocks on the given block workers.
std::vector<uint8_t> EncodeInBlocks(const std::string& data, const Modes& modes, int workers,
                                    uint32_t window) {
    RecordingSink sink;
    StringSource source(data);
    {
        StreamEncoder encoder(sink, modes.fullUpdate, modes.largeMode, 3);
        encoder.BlockWorkers(workers);
        const int32_t size = static_cast<int32_t>(data.size());
        encoder.Reset(source, size, false, window);
        for (int32_t position = 0; position < size;) {
            position += 7000;
            encoder.EncodeUntil(position);
        }
        EXPECT_FALSE(encoder.ReadFailed());
        EXPECT_EQ(encoder.Finish(), FinishResult::Done);
    }
    return sink.bytes;
}

std::string Decoded(const std::vector<uint8_t>& stream, const Modes& modes, size_t size) {
    MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
    StreamDecoder decoder(source, modes.fullUpdate, modes.largeMode);
    std::string decoded(size, '\0');
    decoder.Reset(reinterpret_cast<uint8_t*>(decoded.data()), static_cast<int32_t>(size));
    EXPECT_EQ(DecodeStatus::Ok, decoder.DecodeUntil(static_cast<int32_t>(size)));
    return decoded;
}

// Bytes without structure, the same for the same seed.
std::string Noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 23);
    }
    return bytes;
}

// The blocks' parses do not depend on how many run at once, and the
// stream decodes to the data; a repeat of earlier blocks, which no block's
// parse sees, is coded as copies from the history all the same.
TEST(WindowedSegmentTest, CostParsedBlocksGiveOneStreamForAnyNumberOfWorkers) {
    const std::string data = FarRepeats(150000, 12345) + ReadCorpusFile("canterbury/alice29.txt");
    const std::string noise = Noise(30000, 7);
    for (const Modes& modes : kAllModes) {
        SCOPED_TRACE(ModeName(modes));
        const std::vector<uint8_t> one = EncodeInBlocks(data, modes, 1, 40000);
        EXPECT_EQ(Decoded(one, modes, data.size()), data);
        EXPECT_EQ(EncodeInBlocks(data, modes, 2, 40000), one);
        EXPECT_EQ(EncodeInBlocks(data, modes, 8, 40000), one);

        // Blocks of 10000: the second 30000 bytes repeat the first three.
        const std::vector<uint8_t> repeated = EncodeInBlocks(noise + noise, modes, 3, 40000);
        EXPECT_EQ(Decoded(repeated, modes, 2 * noise.size()), noise + noise);
        EXPECT_LT(repeated.size(), Encode(noise, modes).size() + 1000);
    }
}

// Past the symbol store the stream's codes are fixed, and the blocks
// kMostBlocksInHand after the one where that happened are priced by them:
// still the same stream for any number of workers.
TEST(WindowedSegmentTest, BlocksPricedByTheFixedCodesGiveOneStream) {
    const std::string data = Noise(9 << 20, 3) + FarRepeats(3 << 20, 12345);
    const Modes modes{false, false};
    const uint32_t window = 1 << 19;
    const std::vector<uint8_t> one = EncodeInBlocks(data, modes, 1, window);
    EXPECT_EQ(Decoded(one, modes, data.size()), data);
    EXPECT_EQ(EncodeInBlocks(data, modes, 2, window), one);
    EXPECT_EQ(EncodeInBlocks(data, modes, 8, window), one);
}

}  // namespace
