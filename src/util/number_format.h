// The text forms of sizes, counts and processing times in the messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One reading of the wall clock, as the C runtime's _ftime gives it.
struct ClockReading {
    int64_t seconds;
    uint16_t milliseconds;
};

ClockReading ReadClock();

// n with thousands separators ("1,234,567"); negative values without them.
// 16 bytes always suffice.
void FormatThousands(int32_t n, char* buffer, size_t size);

// The milliseconds from start to end, modulo 2^32 as the readings'
// difference is, and their text: seconds with two decimals ("1.23").
uint32_t ElapsedMilliseconds(const ClockReading& start, const ClockReading& end);
std::string ElapsedText(uint32_t milliseconds);

// FormatThousands as a string, for the format fields of the messages; values
// beyond 32 bits are grouped the same way.
std::string Thousands(int64_t n);

// printf into a string of whatever length the text needs.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
