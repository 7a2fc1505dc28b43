// What is done with each entry the reader decodes: written to disk, compared
// with the disk, or nothing at all.
#pragma once

#include <cstdint>

#include "archive/report/result.h"

struct EntryExtras;

// One decoded entry, valid while the consumer takes it.
struct DecodedEntry {
    int32_t index = 0;
    const char* name = nullptr;  // "\" as the only separator
    int32_t time = 0;            // seconds since 1970-01-01 UTC
    int32_t size = 0;
    int percent = 0;  // where the lower bar stands once the entry is taken
    // What the check record says of it beyond the directory; null when the
    // archive says nothing of its entries. Always null in the
    // self-extractor stub, which has no room for the extras (ArchiveReader).
#ifdef KQ5_READER_WITHOUT_EXTRAS
    static constexpr const EntryExtras* extras = nullptr;
#else
    const EntryExtras* extras = nullptr;
#endif
};

class EntryConsumer {
  public:
    virtual ~EntryConsumer() = default;
    // Called once, when the progress display stands and before any entry.
    virtual void Begin() {}
    // Each entry comes as Start, its bytes in order through Piece (one
    // piece for an entry that lies in memory whole, several for one larger
    // than the reader's window), then Finish once they are all there and
    // their CRC matched. When the decoding stops between Start and Finish,
    // Abandon comes instead: nothing of the entry may remain. Done goes on;
    // failed stops at the user's answer or a failure already reported.
    virtual Result Start(const DecodedEntry& entry) = 0;
    virtual Result Piece(const uint8_t* bytes, int32_t count) = 0;
    virtual Result Finish(const DecodedEntry& entry) = 0;
    virtual void Abandon() {}
    // Whether the bytes of the entry begun can be read back (ReadBack), so
    // that the reader need not keep another copy of them.
    virtual bool ReadsBack() const { return false; }
    // Places count bytes of the entry begun, from offset on as Piece gave
    // them, in buffer; false when they cannot be read, after saying why.
    virtual bool ReadBack(int64_t, uint8_t*, int32_t) { return false; }
    // Whether damage is reported in the words of a compare.
    virtual bool Compares() const { return false; }
    // False when Piece looks at nothing: bytes decoded elsewhere need not
    // wait for it then, and Piece may get none (null).
    virtual bool TakesBytes() const { return true; }
};
