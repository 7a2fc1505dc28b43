#include "util/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>

namespace {

TEST(NumberFormatTest, FormatThousands) {
    struct Case {
        int32_t n;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1001, "1,001"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {12345678, "12,345,678"},
        {1000000000, "1,000,000,000"},
        {INT32_MAX, "2,147,483,647"},
        {-5000, "-5000"},
        {INT32_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        char text[16];
        FormatThousands(c.n, text, sizeof text);
        EXPECT_STREQ(c.expected, text) << c.n;
    }
}

TEST(NumberFormatTest, FormatThousandsNeverOverrunsASmallBuffer) {
    char text[6] = "#####";
    FormatThousands(INT32_MAX, text, 4);
    EXPECT_STREQ("2,1", text);
}

TEST(NumberFormatTest, ElapsedText) {
    struct Case {
        ClockReading start, end;
        const char* expected;
    } cases[] = {
        {{10, 900}, {12, 134}, "1.23"},  // milliseconds borrow across seconds
        {{10, 900}, {10, 900}, "0.00"},
        {{0, 0}, {75, 10}, "75.01"},
        {{1700000000, 0}, {1700000001, 999}, "2.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ElapsedText(ElapsedMilliseconds(c.start, c.end)));
    }
}

TEST(NumberFormatTest, ReadClockIsTheWallClock) {
    time_t before = time(nullptr);
    ClockReading now = ReadClock();
    time_t after = time(nullptr);
    EXPECT_GE(now.seconds, static_cast<int64_t>(before));
    EXPECT_LE(now.seconds, static_cast<int64_t>(after));
    EXPECT_LT(now.milliseconds, 1000);
}

}  // namespace
