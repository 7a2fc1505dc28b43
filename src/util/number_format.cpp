#include "util/number_format.h"

#include <cstdarg>
#include <cstdio>

#ifdef _WIN32
#include <sys/timeb.h>
#else
#include <time.h>
#endif

ClockReading ReadClock() {
#ifdef _WIN32
    struct __timeb64 now;
    _ftime64(&now);
    return ClockReading{static_cast<int64_t>(now.time), static_cast<uint16_t>(now.millitm)};
#else
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return ClockReading{static_cast<int64_t>(now.tv_sec),
                        static_cast<uint16_t>(now.tv_nsec / 1000000)};
#endif
}

void FormatThousands(int32_t n, char* buffer, size_t size) {
    if (n < 1000) {
        std::snprintf(buffer, size, "%d", n);
    } else if (n < 1000000) {
        std::snprintf(buffer, size, "%d,%03d", n / 1000, n % 1000);
    } else if (n < 1000000000) {
        std::snprintf(buffer, size, "%d,%03d,%03d", n / 1000000, n / 1000 % 1000, n % 1000);
    } else {
        std::snprintf(buffer, size, "%d,%03d,%03d,%03d", n / 1000000000, n / 1000000 % 1000,
                      n / 1000 % 1000, n % 1000);
    }
}

uint32_t ElapsedMilliseconds(const ClockReading& start, const ClockReading& end) {
    // 32-bit arithmetic, taken as unsigned, as the readings' difference is.
    return static_cast<uint32_t>(end.seconds - start.seconds) * 1000u + end.milliseconds -
           start.milliseconds;
}

std::string ElapsedText(uint32_t milliseconds) {
    return FormatText("%2.2f", milliseconds * 0.001);
}

std::string Thousands(int64_t n) {
    if (n >= INT32_MIN && n <= INT32_MAX) {
        char text[16];
        FormatThousands(static_cast<int32_t>(n), text, sizeof text);
        return text;
    }
    // Totals beyond 32 bits (sizes on disk, refused sums), grouped the same way.
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (n > 0 && i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return n < 0 ? "-" + text : text;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}
