#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "codec/code_table_internal.h"
#include "codec/stream_format.h"

namespace {

std::vector<uint16_t> Lengths(const CodeTable& table) {
    std::vector<uint16_t> lengths;
    for (uint32_t s = 0; s < table.Size(); ++s) {
        lengths.push_back(table.Length(s));
    }
    return lengths;
}

void CountTimes(CodeTable& table, uint32_t symbol, uint32_t times) {
    for (uint32_t i = 0; i < times; ++i) {
        table.Count(symbol);
    }
}

TEST(CodeTableTest, SmallTableGetsLongestCodesFirst) {
    CodeTable table(5);
    const uint32_t counts[] = {1, 1, 2, 2, 2};
    for (uint32_t s = 0; s < 5; ++s) {
        CountTimes(table, s, counts[s]);
    }
    ASSERT_TRUE(table.BuildCodes());
    EXPECT_EQ((std::vector<uint16_t>{3, 3, 2, 2, 2}), Lengths(table));
    const uint32_t codes[] = {0b000u << 29, 0b001u << 29, 0b01u << 30, 0b10u << 30, 0b11u << 30};
    for (uint32_t s = 0; s < 5; ++s) {
        EXPECT_EQ(codes[s], table.Code(s)) << s;
    }
}

TEST(CodeTableTest, SymbolsWithoutCountsShareTheTreeEvenly) {
    struct Case {
        uint32_t size;
        uint32_t longSymbols;
        uint16_t longLength;
    } cases[] = {
        {MainSymbolCount(false), 512, 10},
        {MainSymbolCount(true), 512, 11},
        {kLengthSymbolCount, 128, 7},
    };
    for (const Case& c : cases) {
        CodeTable table(c.size);
        ASSERT_TRUE(table.BuildCodes());
        for (uint32_t s = 0; s < c.size; ++s) {
            const uint16_t expected = s < c.longSymbols ? c.longLength : c.longLength - 1;
            ASSERT_EQ(expected, table.Length(s)) << c.size << " symbol " << s;
        }
    }
}

// Counts 1, 1, 2, 3, 5, ... make the deepest possible tree: 21 of them reach
// 31 bits, which the 5-bit header can still carry; 22 would need 32.
TEST(CodeTableTest, FibonacciCountsFailOnlyAtThirtyTwoBits) {
    for (uint32_t symbols : {21u, 22u}) {
        CodeTable table(MainSymbolCount(false));
        uint32_t a = 1;
        uint32_t b = 1;
        for (uint32_t s = 0; s < symbols; ++s) {
            CountTimes(table, s, a);
            const uint32_t sum = a + b;
            a = b;
            b = sum;
        }
        if (symbols == 21) {
            ASSERT_TRUE(table.BuildCodes());
            uint16_t longest = 0;
            for (uint32_t s = 0; s < table.Size(); ++s) {
                longest = std::max(longest, table.Length(s));
            }
            EXPECT_EQ(31, longest);
        } else {
            EXPECT_FALSE(table.BuildCodes());
            // No code is assigned then; the building left nothing behind.
            for (uint32_t s = 0; s < table.Size(); ++s) {
                EXPECT_EQ(table.Code(s), 0u) << s;
            }
        }
    }
}

// The counts of the ten bytes ABCABCABCX coded as one segment.
TEST(CodeTableTest, LengthsOfTheAbcExample) {
    CodeTable main(MainSymbolCount(false));
    CountTimes(main, 577, 2);
    for (uint32_t s : {578u, 579u, 255u, 600u}) {
        main.Count(s);
    }
    CodeTable length(kLengthSymbolCount);
    length.Count(3);
    ASSERT_TRUE(main.BuildCodes());
    ASSERT_TRUE(length.BuildCodes());
    for (uint32_t s = 0; s < main.Size(); ++s) {
        uint16_t expected = s < 503 ? 13 : 12;
        if (s == 577 || s == 600) {
            expected = 2;
        } else if (s == 255 || s == 578 || s == 579) {
            expected = 3;
        }
        ASSERT_EQ(expected, main.Length(s)) << s;
    }
    for (uint32_t s = 0; s < length.Size(); ++s) {
        ASSERT_EQ(s == 3 ? 1 : s == kLengthEscape ? 7 : 8, length.Length(s)) << s;
    }
}

// Every table the construction builds is a complete prefix code: the codes
// of equal length count up, and the last one is all one bits.
TEST(CodeTableTest, CodesFormACompleteCode) {
    CodeTable table(MainSymbolCount(false));
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Skewed counts: small symbols far more often.
        table.Count(((seed >> 16) % 768) * ((seed >> 8) % 768) / 768);
    }
    ASSERT_TRUE(table.BuildCodes());
    uint64_t kraft = 0;
    for (uint32_t s = 0; s < table.Size(); ++s) {
        ASSERT_GE(table.Length(s), 1);
        ASSERT_LE(table.Length(s), kMaxCodeLength);
        kraft += uint64_t{1} << (32 - table.Length(s));
        ASSERT_EQ(0u, table.Code(s) & ~(~0u << (32 - table.Length(s)))) << s;
    }
    EXPECT_EQ(uint64_t{1} << 32, kraft);
}

}  // namespace
