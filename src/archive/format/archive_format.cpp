#include "archive/format/archive_format.h"

#include <algorithm>
#include <cstring>

uint32_t ReadBigEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

void WriteBigEndian32(uint32_t value, uint8_t* bytes) {
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

bool HasSignature(const uint8_t* bytes) {
    return std::memcmp(bytes, kSignature, 4) == 0;
}

ArchiveHeader DecodeHeader(const uint8_t* bytes) {
    ArchiveHeader header;
    // Only bits 0-3 and 6 mean anything; the "0" of the writer is bits 4-5.
    header.flags = bytes[6] & (kFlagLargeMode | kFlagFullUpdate | kFlagPassword | kFlagCheckRecord |
                               kFlagCheckExtension);
    header.checkByte = bytes[7];
    header.totalSize = static_cast<int32_t>(ReadBigEndian32(bytes + 8));
    header.directorySize = static_cast<int32_t>(ReadBigEndian32(bytes + 12));
    header.fileCount = static_cast<int32_t>(ReadBigEndian32(bytes + 16));
    return header;
}

void EncodeHeader(const ArchiveHeader& header, uint8_t* bytes) {
    std::memcpy(bytes, kHeaderStart, 8);
    bytes[6] = static_cast<uint8_t>(bytes[6] + header.flags);
    if (header.flags & kFlagPassword) bytes[7] = header.checkByte;
    WriteBigEndian32(static_cast<uint32_t>(header.totalSize), bytes + 8);
    WriteBigEndian32(static_cast<uint32_t>(header.directorySize), bytes + 12);
    WriteBigEndian32(static_cast<uint32_t>(header.fileCount), bytes + 16);
}

PasswordKey DeriveKey(const char* password, size_t length) {
    // All sums modulo 2^32 on unsigned values; the check byte modulo 256.
    uint32_t start = static_cast<uint32_t>(length % 256);
    uint32_t sum = start, diff = start, prod = start, mix = start;
    uint8_t check = static_cast<uint8_t>(length);
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = static_cast<uint8_t>(password[i]);
        // The byte as a signed char, widened: 0x80-0xFF count as negative.
        uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte))) ^
                     static_cast<uint32_t>(i);
        sum += v;
        diff -= v;
        prod *= v;
        mix ^= v;
        check = static_cast<uint8_t>(check + ((i % 256) ^ byte));
    }
    uint32_t value = prod + diff * sum + mix;
    PasswordKey result;
    WriteBigEndian32(value, result.key);
    result.checkByte = check;
    return result;
}

void ApplyKey(const uint8_t key[4], uint8_t* block, size_t count) {
    ApplyKeyAt(key, 0, block, count);
}

void ApplyKeyAt(const uint8_t key[4], int64_t offset, uint8_t* block, size_t count) {
    // Without a password the key is zero: nothing to do, and a pass over
    // every byte of the stream would cost reading and writing alike.
    if ((key[0] | key[1] | key[2] | key[3]) == 0) return;
    for (size_t i = 0; i < count; ++i) block[i] ^= key[(static_cast<uint64_t>(offset) + i) % 4];
}

int32_t BatchLimit(const int32_t* sizes, int32_t count) {
    int32_t limit = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (sizes[i] > limit) limit = sizes[i];
    }
    return limit;
}

int32_t SegmentEnd(const int32_t* sizes, int32_t count, int32_t first, int32_t limit) {
    int64_t total = sizes[first];
    int32_t end = first + 1;
    while (end < count && total + sizes[end] <= limit) total += sizes[end++];
    return end;
}

int64_t SegmentBytes(const int32_t* sizes, int32_t first, int32_t end) {
    int64_t bytes = 0;
    for (int32_t i = first; i < end; ++i) bytes += sizes[i];
    return bytes;
}

int64_t ProgressStep(int64_t totalSize) {
    return std::max<int64_t>(totalSize / 100, 20000);
}

int ProgressPercent(int64_t done, int64_t totalSize) {
    if (totalSize <= 0) return 100;
    return static_cast<int>(std::clamp<int64_t>((done * 100 + totalSize / 2) / totalSize, 0, 100));
}
