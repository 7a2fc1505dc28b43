// The archive file as the decoder's byte source: blocks from the current
// position, the key taken off each block from its start, and 0 for good
// once the end was met.
#include "archive/read/file_byte_source.h"

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"
#include "util/crt_files.h"

namespace {

TEST(FileByteSourceTest, ReadsBlocksWithTheKeyTakenOffAndStaysAtTheEnd) {
    TempDirectory temp;
    const std::string path = temp / "stream";
    // "ABCDEF" stored with the key 1 2 3 4, restarting in the second block.
    const uint8_t stored[] = {'A' ^ 1, 'B' ^ 2, 'C' ^ 3, 'D' ^ 4, 'E' ^ 1, 'F' ^ 2};
    ASSERT_TRUE(WriteWholeFile(path, std::string(reinterpret_cast<const char*>(stored), 6)));
    FileByteSource source(path.c_str());
    ASSERT_NE(nullptr, source.File());
    const uint8_t key[4] = {1, 2, 3, 4};
    std::copy(key, key + 4, source.key);

    uint8_t block[8] = {};
    ASSERT_EQ(4, source.Read(block, 4));
    EXPECT_EQ("ABCD", std::string(reinterpret_cast<char*>(block), 4));
    ASSERT_EQ(2, source.Read(block, 8));
    EXPECT_EQ("EF", std::string(reinterpret_cast<char*>(block), 2));
    EXPECT_EQ(0, source.Read(block, 8));
    // Bytes that arrive later are not handed out: the end stays the end.
    FILE* append = FileOpen(path.c_str(), "ab");
    ASSERT_NE(nullptr, append);
    std::fputs("more", append);
    std::fclose(append);
    EXPECT_EQ(0, source.Read(block, 8));
}

TEST(FileByteSourceTest, ALimitEndsTheStreamBeforeWhatFollowsIt) {
    TempDirectory temp;
    const std::string path = temp / "stream";
    ASSERT_TRUE(WriteWholeFile(path, "streamTRLR"));
    FileByteSource source(path.c_str());
    source.LimitTo(6);
    uint8_t block[16] = {};
    ASSERT_EQ(4, source.Read(block, 4));
    ASSERT_EQ(2, source.Read(block + 4, 16));
    EXPECT_EQ("stream", std::string(reinterpret_cast<char*>(block), 6));
    EXPECT_EQ(0, source.Read(block, 16));
}

TEST(FileByteSourceTest, AMissingFileHasNoStreamAndReadsNothing) {
    TempDirectory temp;
    FileByteSource source((temp / "missing").c_str());
    EXPECT_EQ(nullptr, source.File());
    uint8_t block[4];
    EXPECT_EQ(0, source.Read(block, 4));
}

}  // namespace
