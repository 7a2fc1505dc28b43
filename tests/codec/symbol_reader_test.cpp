#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/code_builder_internal.h"
#include "codec/stream_format.h"
#include "codec/symbol_reader_internal.h"
#include "piece_byte_source.h"
#include "stream_builder.h"

namespace {

// A reader over bytes that it keeps, optionally delivered in short pieces.
struct ReaderOver {
    ReaderOver(std::vector<uint8_t> data, bool largeMode, uint32_t pieceSize = 0)
        : bytes(std::move(data)),
          source(bytes.data(), static_cast<uint32_t>(bytes.size()), pieceSize),
          reader(source, largeMode) {}
    std::vector<uint8_t> bytes;
    PieceByteSource source;
    SymbolReader reader;
};

// A complete code whose lengths run from 9 up to 31 bits, spread over the
// symbols so that sorting matters: one code each of 11 and 12 to 30 bits, two
// of 31 bits, 469 of 10 and 277 of 9 bits.
CodeLengths DeepLengths() {
    std::vector<uint16_t> lengths = {31, 31};
    for (uint16_t l = 30; l >= 11; --l) {
        lengths.push_back(l);
    }
    lengths.insert(lengths.end(), 469, 10);
    lengths.insert(lengths.end(), 277, 9);
    CodeLengths t{false, std::vector<uint16_t>(768), std::vector<uint16_t>(128, 7)};
    for (uint32_t i = 0; i < 768; ++i) {
        t.main[i * 7 % 768] = lengths[i];
    }
    return t;
}

std::vector<uint8_t> Narrow(const std::vector<uint16_t>& lengths) {
    return std::vector<uint8_t>(lengths.begin(), lengths.end());
}

// Whether code lengths (any size) fill a binary tree exactly: pairs of equal
// depth join from the deepest level up until one root is left.
bool FormsCompleteTree(const std::vector<uint16_t>& lengths) {
    uint16_t deepest = *std::max_element(lengths.begin(), lengths.end());
    std::vector<uint32_t> atDepth(deepest + 1u, 0);
    for (uint16_t l : lengths) {
        ++atDepth[l];
    }
    uint32_t carry = 0;
    for (uint32_t depth = deepest; depth >= 1; --depth) {
        uint32_t n = atDepth[depth] + carry;
        if (n % 2 != 0) {
            return false;
        }
        carry = n / 2;
    }
    return carry == 1 && atDepth[0] == 0;
}

// An order of all symbols 0..count-1 that is not the natural one.
std::vector<uint32_t> Scrambled(uint32_t count) {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < count; ++i) {
        order.push_back((i * 389 + 11) % count);
    }
    return order;
}

TEST(CodeAssignment, LongestCodesTakeTheSmallestValues) {
    const std::vector<uint16_t> lengths = {3, 3, 2, 2, 2};
    const std::vector<uint32_t> expected = {0x00000000, 0x20000000, 0x40000000, 0x80000000,
                                            0xC0000000};  // 000 001 01 10 11
    std::vector<uint32_t> assigned(5);
    AssignCodes(lengths.data(), 5, assigned.data());
    EXPECT_EQ(assigned, expected);

    std::vector<uint32_t> merged(5);
    std::vector<uint16_t> mergedLengths(5);
    ASSERT_TRUE(MergeCodes(Narrow(lengths).data(), 5, merged.data(), mergedLengths.data()));
    EXPECT_EQ(merged, expected);
    EXPECT_EQ(mergedLengths, lengths);
}

// What lets the reader skip the merging for complete headers.
TEST(CodeAssignment, MergingACompleteHeaderGivesTheAssignedCodes) {
    struct Case {
        const char* name;
        std::vector<uint16_t> lengths;
    };
    const Case cases[] = {
        {"abc main", AbcLengths().main},
        {"abc length", AbcLengths().length},
        {"uniform normal", UniformLengths(false).main},
        {"uniform large", UniformLengths(true).main},
        {"literals longest", FillerLiteralLengths().main},
        {"up to 31 bits", DeepLengths().main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t count = static_cast<uint32_t>(c.lengths.size());
        std::vector<uint32_t> assigned(count);
        AssignCodes(c.lengths.data(), count, assigned.data());
        std::vector<uint32_t> merged(count);
        std::vector<uint16_t> mergedLengths(count);
        ASSERT_TRUE(
            MergeCodes(Narrow(c.lengths).data(), count, merged.data(), mergedLengths.data()));
        EXPECT_EQ(mergedLengths, c.lengths);
        EXPECT_EQ(merged, assigned);
    }
}

// Headers that form no complete code: zeros (what a stream cut before its
// header reads), all ones (over-full), all 31 (far from full), random fields.
std::vector<std::vector<uint8_t>> BrokenHeaders(uint32_t count) {
    std::vector<std::vector<uint8_t>> headers = {std::vector<uint8_t>(count, 0),
                                                 std::vector<uint8_t>(count, 1),
                                                 std::vector<uint8_t>(count, 31)};
    uint32_t state = 12345;
    for (int n = 0; n < 3; ++n) {
        std::vector<uint8_t> h(count);
        for (uint8_t& l : h) {
            state = state * 1103515245u + 12345u;
            l = static_cast<uint8_t>(state >> 27);
        }
        headers.push_back(h);
    }
    return headers;
}

TEST(CodeAssignment, AnyHeaderStillGivesACompletePrefixCode) {
    for (uint32_t count : {128u, 768u, 1280u}) {
        for (const std::vector<uint8_t>& header : BrokenHeaders(count)) {
            std::vector<uint32_t> codes(count);
            std::vector<uint16_t> lengths(count);
            ASSERT_TRUE(BuildCodes(header.data(), count, codes.data(), lengths.data()));
            EXPECT_TRUE(FormsCompleteTree(lengths));
            // The codes of up to 32 bits own disjoint ranges of bit strings.
            std::vector<std::pair<uint32_t, uint16_t>> owned;
            for (uint32_t s = 0; s < count; ++s) {
                if (lengths[s] <= 32) {
                    owned.emplace_back(codes[s], lengths[s]);
                }
            }
            std::sort(owned.begin(), owned.end());
            for (size_t i = 1; i < owned.size(); ++i) {
                uint64_t end =
                    uint64_t{owned[i - 1].first} + (uint64_t{1} << (32 - owned[i - 1].second));
                EXPECT_LE(end, owned[i].first);
            }
        }
    }
}

TEST(SymbolReader, DecodesEverySymbolOfACompleteCode) {
    struct Case {
        const char* name;
        CodeLengths lengths;
    };
    const Case cases[] = {
        {"abc", AbcLengths()},
        {"uniform normal", UniformLengths(false)},
        {"uniform large", UniformLengths(true)},
        {"up to 31 bits", DeepLengths()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t count = static_cast<uint32_t>(c.lengths.main.size());
        StreamBuilder stream(c.lengths);
        std::vector<uint32_t> order = Scrambled(count);
        for (uint32_t s : order) {
            stream.Symbol(s);
        }
        for (uint32_t v = 0; v < 127; ++v) {
            stream.LengthValue(v);
        }
        ReaderOver r(stream.Bytes(), c.lengths.largeMode);
        ASSERT_TRUE(r.reader.Ready());
        for (uint32_t s : order) {
            ASSERT_EQ(r.reader.ReadMainSymbol(), s);
        }
        for (uint32_t v = 0; v < 127; ++v) {
            ASSERT_EQ(r.reader.ReadLengthValue(), v);
        }
        EXPECT_FALSE(r.reader.BadCode());
        EXPECT_FALSE(r.reader.Truncated());
    }
}

TEST(SymbolReader, DecodesEveryCodeOfUpTo32BitsWhateverTheHeader) {
    for (bool largeMode : {false, true}) {
        uint32_t count = MainSymbolCount(largeMode);
        std::vector<std::vector<uint8_t>> mainHeaders = BrokenHeaders(count);
        std::vector<std::vector<uint8_t>> lengthHeaders = BrokenHeaders(128);
        for (size_t h = 0; h < mainHeaders.size(); ++h) {
            SCOPED_TRACE(testing::Message() << "large " << largeMode << " header " << h);
            BitWriter header;
            for (uint8_t l : mainHeaders[h]) {
                header.Put(l, 5);
            }
            for (uint8_t l : lengthHeaders[h]) {
                header.Put(l, 5);
            }
            // Send each code the builder makes of this header once.
            RebuiltCodes main;
            RebuiltCodes lengths;
            ASSERT_TRUE(RebuildCodes(mainHeaders[h], main));
            ASSERT_TRUE(RebuildCodes(lengthHeaders[h], lengths));
            BitWriter stream = header;
            std::vector<uint32_t> sentMain;
            for (uint32_t s : Scrambled(count)) {
                uint32_t l = main.lengths[s];
                if (l <= 32) {
                    stream.Put(main.codes[s] >> (32 - l), l);
                    sentMain.push_back(s);
                }
            }
            std::vector<uint32_t> sentValues;
            for (uint32_t s = 0; s < 128; ++s) {
                uint32_t l = lengths.lengths[s];
                if (l <= 32) {
                    stream.Put(lengths.codes[s] >> (32 - l), l);
                    if (s == kLengthEscape) {
                        stream.Put(0, 5);  // F = 0, a value of one bit
                        stream.Put(1, 1);
                    }
                    sentValues.push_back(s == kLengthEscape ? 1 : s);
                }
            }
            ASSERT_FALSE(sentMain.empty());
            ReaderOver r(stream.Bytes(), largeMode);
            ASSERT_TRUE(r.reader.Ready());
            for (uint32_t s : sentMain) {
                ASSERT_EQ(r.reader.ReadMainSymbol(), s);
            }
            for (uint32_t v : sentValues) {
                ASSERT_EQ(r.reader.ReadLengthValue(), v);
            }
            EXPECT_FALSE(r.reader.BadCode());
        }
    }
}

TEST(SymbolReader, BitsInsideACodeLongerThan32BitsAreABadCode) {
    // An all-zero header makes symbol k the code of k one bits and a zero, so
    // 32 one bits lie inside the codes of symbols 32 and above.
    BitWriter stream;
    for (int field = 0; field < 768 + 128; ++field) {
        stream.Put(0, 5);
    }
    RebuiltCodes zeros;
    ASSERT_TRUE(RebuildCodes(std::vector<uint8_t>(768, 0), zeros));
    EXPECT_EQ(zeros.lengths[0], 1);
    EXPECT_EQ(zeros.lengths[40], 41);
    stream.Put(0x7FFFFFFF, 32);  // symbol 0, then 31 ones
    stream.Put(0xFFFFFFFF, 32);
    ReaderOver r(stream.Bytes(), false);
    EXPECT_EQ(r.reader.ReadMainSymbol(), 0);
    EXPECT_FALSE(r.reader.BadCode());
    EXPECT_EQ(r.reader.ReadMainSymbol(), 0);
    EXPECT_TRUE(r.reader.BadCode());
    EXPECT_EQ(r.reader.ReadLengthValue(), 0u);
    EXPECT_TRUE(r.reader.BadCode());
}

TEST(SymbolReader, EscapedLengthValues) {
    struct Case {
        uint32_t f;
        uint32_t value;
    };
    const Case cases[] = {
        {6, 127},          // the first value that needs the escape: 1111111
        {7, 198},          // copy length 200: 00111 then 11000110
        {7, 128},          //
        {30, 0x40000000},  //
        {31, 0x80000000},  // F = 31 reads all 32 bits
        {31, 0xFFFFFFFF},  // the largest value
        {0, 1},            // F need not be the value's bit length
        {0, 0},            //
        {10, 5},           //
    };
    StreamBuilder stream(AbcLengths());
    for (const Case& c : cases) {
        stream.Escape(c.f, c.value);
        stream.LengthValue(126);
    }
    ReaderOver r(stream.Bytes(), false);
    for (const Case& c : cases) {
        EXPECT_EQ(r.reader.ReadLengthValue(), c.value);
        EXPECT_EQ(r.reader.ReadLengthValue(), 126u);
    }
    EXPECT_FALSE(r.reader.BadCode());
    EXPECT_FALSE(r.reader.Truncated());
}

// Uniform normal tables: literals take 9 bits. After C bits have been
// consumed, ceil((32 + C) / 8) bytes have been needed; the source is asked
// for its next block of 512 only when the byte after the last one it gave is
// needed.
TEST(SymbolReader, AsksForABlockOnlyWhenItsFirstByteIsNeeded) {
    StreamBuilder stream(UniformLengths(false));
    for (int i = 0; i < 600; ++i) {
        stream.Literal(static_cast<uint8_t>(i));
    }
    ReaderOver r(stream.Bytes(), false);
    // The header alone is 4480 bits: 564 bytes needed, so two blocks.
    EXPECT_EQ(r.source.ReadCount(), 2u);
    uint32_t consumed = 4480;
    int literals = 0;
    while ((32 + consumed + 9 + 7) / 8 <= 1024) {
        ASSERT_EQ(r.reader.ReadMainSymbol(), LiteralSymbol(256, static_cast<uint8_t>(literals)));
        consumed += 9;
        ++literals;
    }
    EXPECT_EQ(r.source.ReadCount(), 2u);
    EXPECT_EQ(r.reader.ReadMainSymbol(), LiteralSymbol(256, static_cast<uint8_t>(literals)));
    EXPECT_EQ(r.source.ReadCount(), 3u);
}

TEST(SymbolReader, AStreamEndingExactlyAtItsLastCodeIsNotTruncated) {
    // 4480 header bits and eight 11-bit literals end on a byte boundary.
    StreamBuilder stream(FillerLiteralLengths());
    stream.Literals("complete");
    ASSERT_EQ(stream.BitCount() % 8, 0u);
    ReaderOver r(stream.Bytes(), false);
    for (const char* p = "complete"; *p != 0; ++p) {
        EXPECT_EQ(r.reader.ReadMainSymbol(), LiteralSymbol(256, static_cast<uint8_t>(*p)));
    }
    EXPECT_FALSE(r.reader.Truncated());
    // Beyond the end only filler remains: zero bits, here literal 0x00.
    EXPECT_EQ(r.reader.ReadMainSymbol(), LiteralSymbol(256, 0));
    EXPECT_TRUE(r.reader.Truncated());
    EXPECT_FALSE(r.reader.BadCode());
}

TEST(SymbolReader, ACutInsideTheHeaderIsTruncatedAtOnce) {
    std::vector<uint8_t> bytes = StreamBuilder(AbcLengths()).Bytes();
    ASSERT_EQ(bytes.size(), 560u);
    EXPECT_FALSE(ReaderOver(bytes, false).reader.Truncated());
    bytes.pop_back();
    EXPECT_TRUE(ReaderOver(bytes, false).reader.Truncated());
    bytes.resize(100);
    EXPECT_TRUE(ReaderOver(bytes, false).reader.Truncated());
}

TEST(SymbolReader, ShortDeliveriesGiveTheSameSymbols) {
    StreamBuilder stream(DeepLengths());
    std::vector<uint32_t> order = Scrambled(768);
    for (uint32_t s : order) {
        stream.Symbol(s);
    }
    for (uint32_t piece : {1u, 3u, 8u, 9u, 511u}) {
        SCOPED_TRACE(piece);
        ReaderOver r(stream.Bytes(), false, piece);
        for (uint32_t s : order) {
            ASSERT_EQ(r.reader.ReadMainSymbol(), s);
        }
        EXPECT_FALSE(r.reader.Truncated());
    }
}

}  // namespace
