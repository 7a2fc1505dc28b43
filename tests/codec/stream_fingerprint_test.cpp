// The same input always gives the same stream, in both builds: fixed
// fingerprints of the streams of corpus files in the four mode combinations.
// A change here changes every archive that anybody writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "encoder_test_helpers.h"

namespace {

struct FingerprintCase {
    const char* file;
    std::vector<int32_t> segments;  // empty: one segment
    size_t size;                    // of the plain stream
    uint64_t fingerprints[4];       // in the order of kAllModes
};

TEST(StreamFingerprintTest, CorpusStreamsAreFixed) {
    const FingerprintCase cases[] = {
        {"canterbury/fields.c",
         {},
         3665,
         {0x436de16730974369u, 0x3ab3ce4361c6afb5u, 0x800f0601b24a46eeu, 0x55453bc5ccf943a8u}},
        {"canterbury/grammar.lsp",
         {},
         1670,
         {0xc5bafc89621758f0u, 0xde38722197c64e23u, 0x6cb02d732bcdf8b0u, 0x79d6eabac39f0cc0u}},
        {"canterbury/xargs.1",
         {},
         2238,
         {0xbabdb357afebb2a2u, 0x3cb9821452352303u, 0xe40cc81bb518c4au, 0x8795e17092eb5154u}},
        {"canterbury/sum",
         {},
         14007,
         {0x4889e79772f25e29u, 0x3a1134319f2d8f60u, 0xab22ec1d5f3bfa9bu, 0xf4ce2bad8173c995u}},
        {"canterbury/cp.html",
         {1000, 0, 20000, 3603},
         9092,
         {0x8271ac4a74566924u, 0x36e7cf4067b320eu, 0xcb66f7a0fc0a2e57u, 0x3583ad0bd11a7f20u}},
        {"canterbury/alice29.txt",
         {},
         57077,
         {0x5b5dada0eb26dcadu, 0x950018e6cf53aa73u, 0x21f5562123485567u, 0x1ae92b21c5cdffbbu}},
        {"artificial/alphabet.txt",
         {},
         580,
         {0x906ec779a9d14ce7u, 0x906ec779a9d14ce7u, 0x4941e5528ead95cfu, 0x4941e5528ead95cfu}},
        {"artificial/random.txt",
         {},
         77564,
         {0xe320e29930c7e894u, 0x278cca0e181e043fu, 0xbb9d5ab35fe81bbcu, 0xefc3fdd9b66abad1u}},
    };
    for (const FingerprintCase& c : cases) {
        const std::string data = ReadCorpusFile(c.file);
        ASSERT_FALSE(data.empty()) << c.file;
        for (size_t m = 0; m < 4; ++m) {
            const std::vector<uint8_t> stream = EncodeSegments(data, kAllModes[m], c.segments);
            if (m == 0) {
                EXPECT_EQ(c.size, stream.size()) << c.file;
            }
            EXPECT_EQ(c.fingerprints[m], Fingerprint(stream))
                << c.file << " " << ModeName(kAllModes[m]) << std::hex << " 0x"
                << Fingerprint(stream);
        }
    }
}

}  // namespace
