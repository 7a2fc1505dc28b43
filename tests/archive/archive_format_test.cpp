// The container's shared pieces: header bytes, the password key and the cut
// of the data into segments.
#include "archive/format/archive_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ArchiveFormat, HeaderBytesAsTheWriterStoresThem) {
    struct Case {
        uint8_t flags;
        uint8_t checkByte;
        std::string start;
    } cases[] = {
        {0, 0x99, "kq010500"},
        {kFlagPassword, 0x99, std::string("kq0105") + "4" + "\x99"},
        {kFlagLargeMode | kFlagFullUpdate, 0x99, "kq010530"},
    };
    for (const Case& c : cases) {
        ArchiveHeader header;
        header.flags = c.flags;
        header.checkByte = c.checkByte;
        header.totalSize = 0x01020304;
        header.directorySize = 0x7F000000;
        header.fileCount = 5;
        uint8_t bytes[kHeaderSize];
        EncodeHeader(header, bytes);
        EXPECT_EQ(c.start, std::string(reinterpret_cast<char*>(bytes), 8));
        EXPECT_EQ(std::string("\x01\x02\x03\x04\x7F\0\0\0\0\0\0\x05", 12),
                  std::string(reinterpret_cast<char*>(bytes) + 8, 12));
        ArchiveHeader back = DecodeHeader(bytes);
        EXPECT_EQ(c.flags, back.flags);
        EXPECT_EQ(header.totalSize, back.totalSize);
        EXPECT_EQ(header.directorySize, back.directorySize);
        EXPECT_EQ(header.fileCount, back.fileCount);
    }
    // The reader ignores bits 4, 5 and 7 of byte 6; bit 3 announces the
    // check record, bit 6 its extension.
    uint8_t bytes[kHeaderSize] = {'k', 'q', '0', '1', 'x', 'y', 0xB9, 0};
    EXPECT_TRUE(HasSignature(bytes));
    EXPECT_EQ(kFlagLargeMode | kFlagCheckRecord, DecodeHeader(bytes).flags);
    bytes[6] = 0xF9;
    EXPECT_EQ(kFlagLargeMode | kFlagCheckRecord | kFlagCheckExtension, DecodeHeader(bytes).flags);
    bytes[3] = '2';
    EXPECT_FALSE(HasSignature(bytes));
}

TEST(ArchiveFormat, DeriveKeyWorkedExamples) {
    // Worked by hand: "ab" and one byte of 0x82, which counts as -126.
    struct Case {
        std::string password;
        uint8_t key[4];
        uint8_t checkByte;
    } cases[] = {
        {"ab", {0xFF, 0xFF, 0xB4, 0xFA}, 0xC6},
        {"\x82", {0xFF, 0xFF, 0xC1, 0x02}, 0x83},
        {"", {0x00, 0x00, 0x00, 0x00}, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        PasswordKey key = DeriveKey(c.password.data(), c.password.size());
        EXPECT_EQ(std::vector<uint8_t>(c.key, c.key + 4),
                  std::vector<uint8_t>(key.key, key.key + 4));
        EXPECT_EQ(c.checkByte, key.checkByte);
    }
}

TEST(ArchiveFormat, KeyRestartsWithEveryBlock) {
    const uint8_t key[4] = {1, 2, 4, 8};
    uint8_t block[6] = {0, 0, 0, 0, 0xFF, 0xFF};
    ApplyKey(key, block, 6);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 4, 8, 0xFE, 0xFD}),
              std::vector<uint8_t>(block, block + 6));
}

TEST(ArchiveFormat, SegmentsAreTheLongestRunsWithinTheLargestSize) {
    struct Case {
        std::vector<int32_t> sizes;
        std::vector<int32_t> ends;
    } cases[] = {
        {{5, 3, 4, 0, 2}, {1, 2, 4, 5}},
        {{0, 0, 0}, {3}},
        {{1, 1, 1, 3}, {3, 4}},
        {{7}, {1}},
    };
    for (const Case& c : cases) {
        const int32_t count = static_cast<int32_t>(c.sizes.size());
        const int32_t limit = BatchLimit(c.sizes.data(), count);
        std::vector<int32_t> ends;
        for (int32_t first = 0; first < count; first = ends.back()) {
            ends.push_back(SegmentEnd(c.sizes.data(), count, first, limit));
        }
        EXPECT_EQ(c.ends, ends);
    }
    EXPECT_EQ(0, BatchLimit(nullptr, 0));
}

}  // namespace
