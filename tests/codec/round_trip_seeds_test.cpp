// Replays the seeds of the round-trip fuzz target through the fuzz case
// itself (which ends the process on any byte that does not come back), so
// that every build codes them at their levels, natively and under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../fuzz/round_trip_fuzz_entry.h"
#include "test_files.h"

namespace {

std::string SeedDirectory() {
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of("/\\") + 1) + "../fuzz/round_trip_seeds/";
}

TEST(RoundTripSeeds, EverySeedComesBackAtItsLevel) {
    struct Seed {
        const char* name;
        int level;
        uint32_t segments;
    };
    const Seed seeds[] = {
        {"level0_plain", 0, 1},
        {"level1_full_update", 1, 1},
        {"level2_large", 2, 1},
        {"level3_two_segments_in_steps", 3, 2},
        {"level3_empty_segment_between", 3, 3},
        {"level4_greedy_between_parsed", 4, 4},
        {"level5_forecast_runs", 5, 1},
        {"level6_both_modes", 6, 1},
        {"level7_one_byte", 7, 1},
        {"level8_four_workers", 8, 3},
        {"level9_eight_workers_eight_segments", 9, 8},
    };
    std::set<std::string> named;
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        named.insert(seed.name);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(SeedDirectory() + seed.name, bytes));
        const round_trip_fuzz::Outcome outcome =
            round_trip_fuzz::RunCase(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_TRUE(outcome.coded);
        EXPECT_EQ(seed.level, outcome.level);
        EXPECT_EQ(seed.segments, outcome.segments);
        EXPECT_GT(outcome.streamBytes, 0u);
    }
    // No seed in the directory goes unreplayed.
    for (const auto& entry : std::filesystem::directory_iterator(SeedDirectory())) {
        EXPECT_EQ(named.count(entry.path().filename().string()), 1u)
            << entry.path().filename().string();
    }
}

}  // namespace
