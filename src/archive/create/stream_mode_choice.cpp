#include "archive/create/stream_mode_choice.h"

#include <algorithm>

#include "archive/format/archive_format.h"
#include "codec/byte_sink.h"
#include "codec/stream_encoder.h"

namespace {

// Counts the stream's bytes and keeps none.
class CountingSink : public ByteSink {
  public:
    void Write(uint8_t*, int32_t count, int32_t) override { bytes += count; }
    int64_t bytes = 0;
};

// The stream length of the pieces in these modes; -1 when the encoder
// cannot be made or the tables cannot be built.
int64_t CodedLength(const std::vector<std::vector<uint8_t>>& pieces, StreamModes modes) {
    CountingSink sink;
    {
        StreamEncoder encoder(sink, modes.fullUpdate, modes.largeMode);
        if (!encoder.Ready()) return -1;
        for (const std::vector<uint8_t>& piece : pieces) {
            encoder.Reset(piece.data(), static_cast<int32_t>(piece.size()));
            encoder.EncodeUntil(static_cast<int32_t>(piece.size()));
        }
        if (encoder.Finish() != FinishResult::Done) return -1;
    }  // the last bytes go out as the encoder ends
    return sink.bytes;
}

// Whether a stream of length candidate is shorter than one of length base
// by at least base / divisor (-1: no stream).
bool Pays(int64_t candidate, int64_t base, int64_t divisor) {
    if (candidate < 0) return false;
    return base < 0 || base - candidate >= std::max<int64_t>(base / divisor, 1);
}

}  // namespace

std::vector<SamplePiece> SamplePieces(const int32_t* sizes, int32_t count, int32_t limit) {
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += sizes[i];
    const int64_t points =
        std::clamp<int64_t>(total / (kSampleShare * kSamplePieceBytes), 1, kSamplePieces);
    std::vector<SamplePiece> pieces;
    int32_t first = 0;
    int64_t start = 0;  // of the segment at first
    for (int64_t point = 0; point < points && first < count; ++point) {
        // The middle of each of the equal shares of the data.
        const int64_t at = (2 * point + 1) * total / (2 * points);
        int32_t end = SegmentEnd(sizes, count, first, limit);
        int64_t bytes = SegmentBytes(sizes, first, end);
        while (end < count && start + bytes <= at) {
            first = end;
            start += bytes;
            end = SegmentEnd(sizes, count, first, limit);
            bytes = SegmentBytes(sizes, first, end);
        }
        if (bytes > 0 && (pieces.empty() || pieces.back().first != first)) {
            pieces.push_back({first, std::min(bytes, kSamplePieceBytes)});
        }
    }
    return pieces;
}

StreamModes ChooseStreamModes(const std::vector<std::vector<uint8_t>>& pieces) {
    StreamModes chosen;
    int64_t length = CodedLength(pieces, chosen);
    const int64_t large = CodedLength(pieces, {false, true});
    if (Pays(large, length, 256)) {
        chosen.largeMode = true;
        length = large;
    }
    if (Pays(CodedLength(pieces, {true, chosen.largeMode}), length, 64)) chosen.fullUpdate = true;
    return chosen;
}
