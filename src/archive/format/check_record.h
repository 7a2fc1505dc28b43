// The check record: the CRC-32 of the directory block and of every file's
// contents, so that damage that still decodes is found. It follows the last
// stream byte (in a self-extracting file it comes before the trailer, whose
// length counts it) and header flag bit 3 announces it. A reader that does
// not know it decodes the stream and never looks there. With a password it
// is transformed with the key like the stream, continuing its offsets.
//
// Layout, big-endian, N the archive's file count:
//   0        4      CRC-32 of the directory block
//   4        4 x N  CRC-32 of each file's contents, in entry order
//   4 + 4N   4      the record's length: 16 + 4N
//   8 + 4N   4      CRC-32 of the bytes before this field
//   12 + 4N  4      "kq5c"
// The last three fields let a reader find the record from its end and
// validate it before it trusts any of it.
//
// An extension may stand in front of it, announced by header flag bit 6
// (kFlagCheckExtension), with fields a reader skips when it does not know
// their tag:
//   each field: 4 bytes tag, 4 bytes its length L, L bytes
//   then   4   the extension's length, these 12 bytes included
//          4   CRC-32 of the extension's bytes before this field
//          4   "kq5x"
// The fixed record after it stays exactly as above: a reader that knows
// only that one takes the stream to end where the fixed record begins and
// never decodes past the last segment, so it reads the archive as before.
//
// Field "sidx", the segment index: for each data segment in entry order,
// 8 bytes, the bit (counted from the stream's first byte, its most
// significant bit first) at which the segment's first symbol starts.
//
// Fields "ents" and "dirs", the entries' and the tree's extras: their
// layout and rules in entry_extras.h. The record carries them as bytes,
// among the other fields; EncodeTreeExtras and DecodeTreeExtras turn them
// into TreeExtras and back, so that a reader which does not use them
// (kqdec) links nothing of that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t kCheckRecordTail = 12;
inline constexpr char kCheckRecordSignature[] = "kq5c";
inline constexpr char kCheckExtensionSignature[] = "kq5x";
inline constexpr char kSegmentIndexTag[] = "sidx";

// zlib's CRC-32.
uint32_t Crc32(const uint8_t* data, size_t size);

// The record's length for fileCount files.
int64_t CheckRecordSize(int64_t fileCount);

struct CheckRecord {
    uint32_t directoryCrc = 0;
    std::vector<uint32_t> fileCrcs;  // one per entry
    // From the extension; empty when there is none.
    std::vector<uint64_t> segmentStarts;
    // The extension's fields besides the index, as they stand (tag, length,
    // bytes each), written after it: for their own decoders.
    std::vector<uint8_t> otherFields;
};

// The record's bytes as they stand without a password: with the extension
// in front when there is a segment index or another field.
std::vector<uint8_t> EncodeCheckRecord(const CheckRecord& record);
// The length the tail of a record states, from its last kCheckRecordTail
// bytes (untransformed); 0 when the signature is not there.
int64_t CheckRecordLength(const uint8_t* tail);
// Reads a whole record of fileCount entries from its untransformed bytes:
// false when its length, its signature or its own CRC does not match.
bool DecodeCheckRecord(const uint8_t* bytes, size_t size, int64_t fileCount, CheckRecord& record);

// The length the tail of an extension states, from its last
// kCheckRecordTail bytes (untransformed); 0 when its signature is not there.
int64_t CheckExtensionLength(const uint8_t* tail);
// Reads a whole extension from its untransformed bytes into record, skipping
// fields of other tags into otherFields: false when its length or its own
// CRC does not match, a field runs past its end, or the index is malformed
// or comes twice.
bool DecodeCheckExtension(const uint8_t* bytes, size_t size, CheckRecord& record);
