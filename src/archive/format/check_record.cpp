#include "archive/format/check_record.h"

#include <zlib.h>

#include <cstring>
#include <utility>

#include "archive/format/archive_format.h"

uint32_t Crc32(const uint8_t* data, size_t size) {
    // zlib takes at most a uInt at a time.
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt piece = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, data, piece);
        data += piece;
        size -= piece;
    }
    return static_cast<uint32_t>(crc);
}

int64_t CheckRecordSize(int64_t fileCount) {
    return 4 + 4 * fileCount + static_cast<int64_t>(kCheckRecordTail);
}

namespace {

constexpr size_t kFieldHead = 8;  // tag and length

void WriteBigEndian64(uint64_t value, uint8_t* bytes) {
    WriteBigEndian32(static_cast<uint32_t>(value >> 32), bytes);
    WriteBigEndian32(static_cast<uint32_t>(value), bytes + 4);
}

uint64_t ReadBigEndian64(const uint8_t* bytes) {
    return uint64_t{ReadBigEndian32(bytes)} << 32 | ReadBigEndian32(bytes + 4);
}

// The extension: the segment index when there is one, then the other fields.
std::vector<uint8_t> EncodeExtension(const CheckRecord& record) {
    std::vector<uint8_t> bytes;
    if (!record.segmentStarts.empty()) {
        const size_t indexBytes = 8 * record.segmentStarts.size();
        bytes.resize(kFieldHead + indexBytes);
        uint8_t* at = bytes.data();
        std::memcpy(at, kSegmentIndexTag, 4);
        WriteBigEndian32(static_cast<uint32_t>(indexBytes), at + 4);
        at += kFieldHead;
        for (uint64_t start : record.segmentStarts) {
            WriteBigEndian64(start, at);
            at += 8;
        }
    }
    bytes.insert(bytes.end(), record.otherFields.begin(), record.otherFields.end());
    const size_t fields = bytes.size();
    bytes.resize(fields + kCheckRecordTail);
    uint8_t* at = bytes.data() + fields;
    WriteBigEndian32(static_cast<uint32_t>(bytes.size()), at);
    WriteBigEndian32(Crc32(bytes.data(), fields + 4), at + 4);
    std::memcpy(at + 8, kCheckExtensionSignature, 4);
    return bytes;
}

}  // namespace

std::vector<uint8_t> EncodeCheckRecord(const CheckRecord& record) {
    const int64_t n = static_cast<int64_t>(record.fileCrcs.size());
    std::vector<uint8_t> bytes;
    if (!record.segmentStarts.empty() || !record.otherFields.empty()) {
        bytes = EncodeExtension(record);
    }
    const size_t extension = bytes.size();
    bytes.resize(extension + static_cast<size_t>(CheckRecordSize(n)));
    uint8_t* at = bytes.data() + extension;
    uint8_t* const fixed = at;
    WriteBigEndian32(record.directoryCrc, at);
    for (uint32_t crc : record.fileCrcs) WriteBigEndian32(crc, at += 4);
    at += 4;
    WriteBigEndian32(static_cast<uint32_t>(CheckRecordSize(n)), at);
    WriteBigEndian32(Crc32(fixed, static_cast<size_t>(at + 4 - fixed)), at + 4);
    std::memcpy(at + 8, kCheckRecordSignature, 4);
    return bytes;
}

int64_t CheckRecordLength(const uint8_t* tail) {
    if (std::memcmp(tail + 8, kCheckRecordSignature, 4) != 0) return 0;
    return ReadBigEndian32(tail);
}

bool DecodeCheckRecord(const uint8_t* bytes, size_t size, int64_t fileCount, CheckRecord& record) {
    if (static_cast<int64_t>(size) != CheckRecordSize(fileCount)) return false;
    const uint8_t* tail = bytes + size - kCheckRecordTail;
    if (CheckRecordLength(tail) != static_cast<int64_t>(size)) return false;
    if (ReadBigEndian32(tail + 4) != Crc32(bytes, size - 8)) return false;
    record.directoryCrc = ReadBigEndian32(bytes);
    record.fileCrcs.resize(static_cast<size_t>(fileCount));
    for (int64_t i = 0; i < fileCount; ++i) {
        record.fileCrcs[static_cast<size_t>(i)] = ReadBigEndian32(bytes + 4 + 4 * i);
    }
    return true;
}

int64_t CheckExtensionLength(const uint8_t* tail) {
    if (std::memcmp(tail + 8, kCheckExtensionSignature, 4) != 0) return 0;
    return ReadBigEndian32(tail);
}

bool DecodeCheckExtension(const uint8_t* bytes, size_t size, CheckRecord& record) {
    if (size < kCheckRecordTail) return false;
    const uint8_t* tail = bytes + size - kCheckRecordTail;
    if (CheckExtensionLength(tail) != static_cast<int64_t>(size)) return false;
    if (ReadBigEndian32(tail + 4) != Crc32(bytes, size - 8)) return false;
    bool indexSeen = false;
    std::vector<uint64_t> starts;
    std::vector<uint8_t> others;
    for (const uint8_t* at = bytes; at != tail;) {
        if (static_cast<size_t>(tail - at) < kFieldHead) return false;
        const uint32_t length = ReadBigEndian32(at + 4);
        const uint8_t* field = at + kFieldHead;
        if (length > static_cast<size_t>(tail - field)) return false;
        if (std::memcmp(at, kSegmentIndexTag, 4) == 0) {
            if (indexSeen || length % 8 != 0) return false;
            indexSeen = true;
            starts.resize(length / 8);
            for (uint32_t i = 0; i < length / 8; ++i) starts[i] = ReadBigEndian64(field + 8 * i);
        } else {
            others.insert(others.end(), at, field + length);
        }
        at = field + length;
    }
    record.segmentStarts = std::move(starts);
    record.otherFields = std::move(others);
    return true;
}
