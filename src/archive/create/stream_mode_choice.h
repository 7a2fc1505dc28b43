// The stream modes of an archive written at a level that chooses them
// (compression_level.h), by coding a sample of its data. The sample is the
// beginnings of a few data segments spread evenly over the archive, each
// coded as a segment of its own, as in the archive.
#pragma once

#include <cstdint>
#include <vector>

struct StreamModes {
    bool fullUpdate = false;
    bool largeMode = false;
};

// The first bytes of the data segment that starts with file first.
struct SamplePiece {
    int32_t first = 0;
    int64_t bytes = 0;
};

// The sample: this many pieces at most, of at most this many bytes each,
// and one piece for every kSampleShare such pieces of data (at least one),
// so that the three codings of a small archive cost no more than itself. A
// piece must be long enough for the rings of the common context bytes to
// wrap, or a larger ring shows no gain.
inline constexpr int64_t kSamplePieces = 8;
inline constexpr int64_t kSamplePieceBytes = 512 << 10;
inline constexpr int64_t kSampleShare = 16;

// The pieces of the sample over the files' sizes and the segment limit: the
// segments that hold evenly spaced points of the data, each once, in order.
std::vector<SamplePiece> SamplePieces(const int32_t* sizes, int32_t count, int32_t limit);

// largeMode when it codes the pieces shorter by at least 1/256, then
// fullUpdate on top when it saves 1/64 more: it decodes about 15% slower
// (largeMode about 4%), and its gains are mostly below that.
StreamModes ChooseStreamModes(const std::vector<std::vector<uint8_t>>& pieces);
