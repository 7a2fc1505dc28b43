#include "archive/read/segment_byte_source.h"

#include <cerrno>

#include "archive/format/archive_format.h"
#include "codec/stream_format.h"
#include "util/crt_files.h"

static_assert(HeaderBits(false) % 8 == 0 && HeaderBits(true) % 8 == 0,
              "the code tables end on a whole byte: the segment's bits follow them");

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
        ended = true;
        return;
    }
    ApplyKeyAt(place.key, 0, tables, tableBytes);
}

SegmentByteSource::~SegmentByteSource() {
    if (file) std::fclose(file);
}

bool SegmentByteSource::NextRaw(uint8_t& byte) {
    if (rawTaken == rawCount) {
        if (rawAt >= place.length) return false;
        size_t wanted = sizeof raw;
        if (static_cast<int64_t>(wanted) > place.length - rawAt) {
            wanted = static_cast<size_t>(place.length - rawAt);
        }
        rawCount = std::fread(raw, 1, wanted, file);
        rawTaken = 0;
        if (rawCount == 0) return false;
        ApplyKeyAt(place.key, rawAt, raw, rawCount);
        rawAt += static_cast<int64_t>(rawCount);
    }
    byte = raw[rawTaken++];
    return true;
}

int32_t SegmentByteSource::Read(uint8_t* buffer, int32_t capacity) {
    if (!file || capacity <= 0) return 0;
    int32_t count = 0;
    for (; count < capacity && tablesSent < tableBytes; ++count)
        buffer[count] = tables[tablesSent++];
    if (shift == 0) {
        while (count < capacity && !ended) {
            ended = !NextRaw(buffer[count]);
            if (!ended) ++count;
        }
        return count;
    }
    if (!havePrevious && !ended) {
        havePrevious = NextRaw(previous);
        ended = !havePrevious;
    }
    // Each byte out: the low bits of one stream byte and the high bits of
    // the next; after the last one, its low bits with zero bits.
    while (count < capacity && havePrevious) {
        uint8_t next = 0;
        const bool more = NextRaw(next);
        buffer[count++] = static_cast<uint8_t>(previous << shift | next >> (8 - shift));
        previous = next;
        havePrevious = more;
    }
    return count;
}
