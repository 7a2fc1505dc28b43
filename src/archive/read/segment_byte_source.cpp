#include "archive/read/segment_byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/format/archive_format.h"
#include "codec/stream_format.h"
#include "util/crt_files.h"

static_assert(HeaderBits(false) % 8 == 0 && HeaderBits(true) % 8 == 0,
              "the code tables end on a whole byte: the segment's bits follow them");

namespace {

// Byte by byte, which compilers turn into one load or store and a swap.
uint64_t LoadBigEndian64(const uint8_t* bytes) {
    uint64_t word = 0;
    for (int k = 0; k < 8; ++k) word = word << 8 | bytes[k];
    return word;
}
void StoreBigEndian64(uint8_t* bytes, uint64_t word) {
    for (int k = 7; k >= 0; --k, word >>= 8) bytes[k] = static_cast<uint8_t>(word);
}

}  // namespace

SegmentByteSource::SegmentByteSource(const StreamPlace& place, uint64_t startBit)
    : place(place),
      file(FileOpen(place.archivePath, "rb")),
      tableBytes(HeaderBits(place.largeMode) / 8),
      shift(static_cast<unsigned>(startBit % 8)),
      rawAt(static_cast<int64_t>(startBit / 8)) {
    if (!file) {
        openError = errno;
        return;
    }
    // The tables first; then the file stands where the segment's bytes begin.
    if (std::fseek(file, static_cast<long>(place.start), SEEK_SET) != 0 ||
        std::fread(tables, 1, tableBytes, file) != tableBytes ||
        std::fseek(file, static_cast<long>(place.start + rawAt), SEEK_SET) != 0) {
        tableBytes = 0;
        rawAt = place.length;  // nothing to read: the stream ends at once
        return;
    }
    ApplyKeyAt(place.key, 0, tables, tableBytes);
}

SegmentByteSource::~SegmentByteSource() {
    if (file) std::fclose(file);
}

// Keeps the bytes not yet taken at the start of raw and reads more after
// them, keyed off by their offsets; false when none came.
bool SegmentByteSource::Refill() {
    if (rawAt >= place.length) return false;
    std::memmove(raw, raw + rawTaken, rawCount - rawTaken);
    rawCount -= rawTaken;
    rawTaken = 0;
    const size_t wanted = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(sizeof raw - rawCount), place.length - rawAt));
    const size_t got = std::fread(raw + rawCount, 1, wanted, file);
    ApplyKeyAt(place.key, rawAt, raw + rawCount, got);
    rawAt += static_cast<int64_t>(got);
    rawCount += got;
    if (got == 0) rawAt = place.length;  // a read error ends the stream as its end does
    return got != 0;
}

int32_t SegmentByteSource::Read(uint8_t* buffer, int32_t capacity) {
    if (!file || capacity <= 0) return 0;
    size_t count = 0;
    const size_t wanted = static_cast<size_t>(capacity);
    if (tablesSent < tableBytes) {
        count = std::min<size_t>(wanted, tableBytes - tablesSent);
        std::memcpy(buffer, tables + tablesSent, count);
        tablesSent += static_cast<uint32_t>(count);
    }
    // Each byte out: the low bits of one stream byte and the high bits of
    // the next (all of one without a shift); after the last, its low bits
    // with zero bits.
    const size_t ahead = shift == 0 ? 0 : 1;
    while (count < wanted) {
        if (rawCount - rawTaken <= ahead && !Refill()) {
            if (ahead && rawCount > rawTaken) {
                buffer[count++] = static_cast<uint8_t>(raw[rawTaken++] << shift);
            }
            break;
        }
        const size_t n = std::min(wanted - count, rawCount - rawTaken - ahead);
        const uint8_t* from = raw + rawTaken;
        if (shift == 0) {
            std::memcpy(buffer + count, from, n);
        } else {
            // Eight at a time, then the rest one by one.
            size_t i = 0;
            for (; i + 8 <= n; i += 8) {
                const uint64_t word =
                    LoadBigEndian64(from + i) << shift | from[i + 8] >> (8 - shift);
                StoreBigEndian64(buffer + count + i, word);
            }
            for (; i < n; ++i) {
                buffer[count + i] =
                    static_cast<uint8_t>(from[i] << shift | from[i + 1] >> (8 - shift));
            }
        }
        count += n;
        rawTaken += n;
    }
    return static_cast<int32_t>(count);
}
