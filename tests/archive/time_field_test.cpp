// The directory's 32-bit time field at its ends: what a time on either side
// of each end is written as, by default and when kept in range.
#include "archive/format/time_field.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

TEST(TimeFieldTest, TimesAtAndBeyondTheEndsOfTheField) {
    constexpr int64_t kMin = INT32_MIN;
    constexpr int64_t kMax = INT32_MAX;
    struct Case {
        const char* what;
        int64_t modified;
        bool fits;
        uint32_t lowBits;  // the default: the time's low 32 bits
        uint32_t kept;     // keepInRange: the nearest end beyond the field
    } cases[] = {
        {"the earliest second", kMin, true, 0x80000000u, 0x80000000u},
        {"one after the earliest", kMin + 1, true, 0x80000001u, 0x80000001u},
        {"one before the earliest", kMin - 1, false, 0x7FFFFFFFu, 0x80000000u},
        {"far before", INT64_MIN, false, 0u, 0x80000000u},
        {"one before 1970", -1, true, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"1970", 0, true, 0u, 0u},
        {"the latest second", kMax, true, 0x7FFFFFFFu, 0x7FFFFFFFu},
        {"one before the latest", kMax - 1, true, 0x7FFFFFFEu, 0x7FFFFFFEu},
        {"one after the latest", kMax + 1, false, 0x80000000u, 0x7FFFFFFFu},
        {"2^32 seconds", INT64_C(0x100000000), false, 0u, 0x7FFFFFFFu},
        {"far after", INT64_MAX, false, 0xFFFFFFFFu, 0x7FFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.fits, TimeFitsField(c.modified));
        EXPECT_EQ(c.lowBits, TimeField(c.modified, false));
        EXPECT_EQ(c.kept, TimeField(c.modified, true));
    }
}

// What the notice names is the time the field then holds, in UTC.
std::string UtcText(int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds at{std::chrono::seconds{seconds}};
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> time{at - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

TEST(TimeFieldTest, TheEndsTextsAreTheEndsInUtc) {
    EXPECT_EQ(UtcText(static_cast<int32_t>(TimeField(INT64_MIN, true))), kEarliestTimeText);
    EXPECT_EQ(UtcText(static_cast<int32_t>(TimeField(INT64_MAX, true))), kLatestTimeText);
}

}  // namespace
