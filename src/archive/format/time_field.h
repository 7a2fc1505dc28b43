// The directory's time of a file: a signed 32-bit count of seconds since
// 1970-01-01 (UTC), written as its 32 bits, and what a time beyond it gets.
#pragma once

#include <cstdint>

// The field's ends, and their texts as the notice shows them.
constexpr int64_t kEarliestTime = INT32_MIN;
constexpr int64_t kLatestTime = INT32_MAX;
constexpr char kEarliestTimeText[] = "1901-12-13 20:45:52";
constexpr char kLatestTimeText[] = "2038-01-19 03:14:07";

constexpr bool TimeFitsField(int64_t modified) {
    return modified >= kEarliestTime && modified <= kLatestTime;
}

// The field for a time: its low 32 bits, as the library always wrote it, or
// with keepInRange the field's nearest end for a time beyond it.
constexpr uint32_t TimeField(int64_t modified, bool keepInRange) {
    if (TimeFitsField(modified) || !keepInRange) return static_cast<uint32_t>(modified);
    return static_cast<uint32_t>(
        static_cast<int32_t>(modified > kLatestTime ? kLatestTime : kEarliestTime));
}
