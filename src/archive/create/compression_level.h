// What each compression level of a create does, in one table: the creation
// driver asks it and nothing else, and the help text and the man page
// describe it. Every level writes the same format, and every reader takes
// any of them.
#pragma once

struct LevelPlan {
    // The entries in coding order (entry_order.h), segments of files that
    // are compressed already coded greedily; else the order of the scan.
    bool codingOrder;
    // The stream modes that code a sample of the data best
    // (stream_mode_choice.h); else the request's.
    bool chosenModes;
    // The most passes of the encoder's cost parse (StreamEncoder); 0 the
    // greedy parse. Each pass more gains less for the same time.
    int costPasses;
};

inline constexpr int kMaxLevel = 9;
inline constexpr LevelPlan kLevelPlans[kMaxLevel + 1] = {
    {false, false, 0},  // 0: as the format's first writers
    {true, false, 0},   // 1
    {true, true, 0},    // 2
    {true, true, 1},    // 3
    {true, true, 2},    // 4
    {true, true, 2},    // 5
    {true, true, 2},    // 6
    {true, true, 2},    // 7
    {true, true, 2},    // 8
    {true, true, 3},    // 9
};

// The plan of level 0 to kMaxLevel; those outside take the nearest.
constexpr const LevelPlan& PlanOfLevel(int level) {
    return kLevelPlans[level < 0 ? 0 : level > kMaxLevel ? kMaxLevel : level];
}
