// How far two places of a segment agree: the inner test of every search.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// How many of the first limit bytes at a and b agree. a lies before b and
// the two may overlap: only bytes below b + limit are read. Compares a machine
// word at a time, so that the 32-bit build needs no pairs of registers.
inline uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t limit) {
    using Word = std::uintptr_t;
    uint32_t n = 0;
    while (n + sizeof(Word) <= limit) {
        Word x;
        Word y;
        std::memcpy(&x, a + n, sizeof(Word));
        std::memcpy(&y, b + n, sizeof(Word));
        const Word diff = x ^ y;
        if (diff != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                return n + static_cast<uint32_t>(std::countr_zero(diff)) / 8;
            } else {
                return n + static_cast<uint32_t>(std::countl_zero(diff)) / 8;
            }
        }
        n += sizeof(Word);
    }
    while (n < limit && a[n] == b[n]) {
        ++n;
    }
    return n;
}
