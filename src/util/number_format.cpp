#include "util/number_format.h"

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

void FormatElapsed(const ClockReading& start, const ClockReading& end, char* buffer, size_t size) {
    // 32-bit arithmetic, taken as unsigned, as the readings' difference is.
    uint32_t elapsed = static_cast<uint32_t>(end.seconds - start.seconds) * 1000u +
                       end.milliseconds - start.milliseconds;
    std::snprintf(buffer, size, "%2.2f", elapsed * 0.001);
}
