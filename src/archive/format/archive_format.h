// The archive container, shared by the reader and the writer: the 20-byte
// header, its flag bits, the password key, the cut of the stream into
// segments and the trailer of a self-extracting file.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kHeaderSize = 20;
inline constexpr size_t kTrailerSize = 4;
// Bytes 0-3 identify a header; bytes 4-5 are a version the reader ignores.
inline constexpr char kSignature[] = "kq01";
// What the writer puts in bytes 0-7 before adding flags and the check byte.
inline constexpr char kHeaderStart[] = "kq010500";

// Bits added to header byte 6.
inline constexpr uint8_t kFlagLargeMode = 1;
inline constexpr uint8_t kFlagFullUpdate = 2;
inline constexpr uint8_t kFlagPassword = 4;
// A check record follows the stream (check_record.h). Readers that do not
// know it ignore the bit, as they ignore bits 3 to 7.
inline constexpr uint8_t kFlagCheckRecord = 8;
// The check record begins with its extension (check_record.h). Bits 4 and 5
// are the "0" that the flags are added to.
inline constexpr uint8_t kFlagCheckExtension = 0x40;

struct ArchiveHeader {
    uint8_t flags = 0;      // the bits above (byte 6 less 0x30)
    uint8_t checkByte = 0;  // byte 7 as stored
    int32_t totalSize = 0;  // directorySize plus all file sizes
    int32_t directorySize = 0;
    int32_t fileCount = 0;
};

uint32_t ReadBigEndian32(const uint8_t* bytes);
void WriteBigEndian32(uint32_t value, uint8_t* bytes);

// Whether the 20 bytes start with the signature.
bool HasSignature(const uint8_t* bytes);
ArchiveHeader DecodeHeader(const uint8_t* bytes);
// Writes the header as the writer stores it; the check byte only with the
// password flag (else "0").
void EncodeHeader(const ArchiveHeader& header, uint8_t* bytes);

// The stream transformation of a protected archive: four key bytes applied
// by XOR, and the check byte stored in the header.
struct PasswordKey {
    uint8_t key[4] = {0, 0, 0, 0};
    uint8_t checkByte = 0;
};

// The key and check byte of a password text of length bytes.
PasswordKey DeriveKey(const char* password, size_t length);
// XORs the block with the key, the key index starting at 0 for the block.
void ApplyKey(const uint8_t key[4], uint8_t* block, size_t count);
// The same for a block that starts at the given offset of the stream.
void ApplyKeyAt(const uint8_t key[4], int64_t offset, uint8_t* block, size_t count);

// The batch limit: the largest file size, 0 for no files.
int32_t BatchLimit(const int32_t* sizes, int32_t count);
// The data segment that starts with file first: the index one past its last
// file. The segment is the longest run whose sizes add up to at most limit,
// and at least one file.
int32_t SegmentEnd(const int32_t* sizes, int32_t count, int32_t first, int32_t limit);
// The bytes of the files first to end - 1: one data segment.
int64_t SegmentBytes(const int32_t* sizes, int32_t first, int32_t end);

// The segments are coded and decoded in steps of this many bytes (at least
// 20,000), with a progress update before each step.
int64_t ProgressStep(int64_t totalSize);
// The share of totalSize done, rounded, 0 to 100 whatever a header says.
int ProgressPercent(int64_t done, int64_t totalSize);
