// The stream modes of level 2: where the sample comes from, and which modes
// it makes the driver choose.
#include "archive/create/stream_mode_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMiB = 1 << 20;

TEST(StreamModeChoiceTest, TheSampleIsTheBeginningsOfSegmentsSpreadOverTheData) {
    struct Case {
        const char* what;
        std::vector<int32_t> sizes;
        int32_t limit;
        std::vector<std::pair<int32_t, int64_t>> pieces;  // first file, bytes
    } cases[] = {
        {"no files", {}, 0, {}},
        {"only empty files", {0, 0, 0}, 0, {}},
        // One piece for less than 16 pieces' worth of data: in the segment
        // that holds the middle of the data, whole when it is short.
        {"a small archive", {100, 50, 50}, 100, {{1, 100}}},
        {"one segment", {3000, 4000}, 7000, {{0, 7000}}},
        // 32 MiB give four pieces, one in each quarter.
        {"four segments of one file each",
         {8 * kMiB, 8 * kMiB, 8 * kMiB, 8 * kMiB},
         8 * kMiB,
         {{0, kSamplePieceBytes},
          {1, kSamplePieceBytes},
          {2, kSamplePieceBytes},
          {3, kSamplePieceBytes}}},
        {"a segment that holds several points gives one piece",
         {32 * kMiB, 1},
         32 * kMiB,
         {{0, kSamplePieceBytes}}},
        // No more than eight pieces, however large the data.
        {"many segments",
         std::vector<int32_t>(100, 2 * kMiB),
         2 * kMiB,
         {{6, kSamplePieceBytes},
          {18, kSamplePieceBytes},
          {31, kSamplePieceBytes},
          {43, kSamplePieceBytes},
          {56, kSamplePieceBytes},
          {68, kSamplePieceBytes},
          {81, kSamplePieceBytes},
          {93, kSamplePieceBytes}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int32_t, int64_t>> pieces;
        for (const SamplePiece& piece :
             SamplePieces(c.sizes.data(), static_cast<int32_t>(c.sizes.size()), c.limit)) {
            pieces.emplace_back(piece.first, piece.bytes);
        }
        EXPECT_EQ(c.pieces, pieces);
    }
}

// Bytes without structure, the same for the same seed.
std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed;
    for (uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 23);
    }
    return bytes;
}

// A block of noise and its copy after it: at 96 KiB the ring of each
// context byte holds the copy's source only with 512 slots.
std::vector<uint8_t> RepeatedNoise(size_t block) {
    std::vector<uint8_t> bytes = Noise(block, 7);
    bytes.insert(bytes.end(), bytes.begin(), bytes.end());
    return bytes;
}

TEST(StreamModeChoiceTest, AModeIsTakenOnlyWhereTheSampleShowsItPays) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> pieces;
        bool fullUpdate;
        bool largeMode;
    } cases[] = {
        {"no sample", {}, false, false},
        {"noise: the larger rings only cost", {Noise(300000, 1), Noise(200000, 2)}, false, false},
        {"a copy only the larger rings reach", {RepeatedNoise(96 << 10)}, false, true},
        {"a copy both reach", {RepeatedNoise(16 << 10)}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StreamModes modes = ChooseStreamModes(c.pieces);
        EXPECT_EQ(c.fullUpdate, modes.fullUpdate);
        EXPECT_EQ(c.largeMode, modes.largeMode);
    }
}

}  // namespace
