// The symbols of a whole stream, kept as 16-bit entries until the codes are
// known, and given back once, in order. It grows in chunks of 64 KB up to a
// fixed limit; when it cannot grow, Append says so and stores nothing.
#pragma once

#include <cstdint>

class SymbolBuffer {
  public:
    static constexpr int32_t kChunkEntries = 32768;
    static constexpr int32_t kMaxChunks = 256;
    // The array of chunk references starts with this many and grows by as many.
    static constexpr int32_t kTableStep = 32;

    SymbolBuffer();
    ~SymbolBuffer();
    SymbolBuffer(const SymbolBuffer&) = delete;
    SymbolBuffer& operator=(const SymbolBuffer&) = delete;

    // Stores one entry; false when the buffer cannot grow (the entry is then
    // not stored).
    bool Append(uint16_t entry) {
        if (lastFill < kChunkEntries) {
            fillChunk[lastFill++] = entry;
            return true;
        }
        return AppendToNewChunk(entry);
    }

    // The replay cursor: the next stored entry, or false at the end.
    bool Next(uint16_t& entry) {
        if (readIndex < readLimit) {
            entry = readEntries[readIndex++];
            return true;
        }
        return NextFromNewChunk(entry);
    }

    // How many more entries Append takes before it says the buffer is full
    // (memory allowing).
    uint32_t Room() const {
        if (chunkTable == nullptr) {
            return 0;
        }
        return static_cast<uint32_t>(kMaxChunks - 1 - lastChunk) * kChunkEntries +
               static_cast<uint32_t>(kChunkEntries - lastFill);
    }

    int32_t LastChunk() const { return lastChunk; }
    int32_t ReadChunk() const { return readChunk; }

  private:
    bool AppendToNewChunk(uint16_t entry);
    bool NextFromNewChunk(uint16_t& entry);
    bool GrowTable();

    uint16_t** chunkTable = nullptr;
    int32_t capacity = 0;
    int32_t lastChunk = 0;
    int32_t lastFill = 0;
    int32_t readChunk = 0;
    int32_t readIndex = 0;
    // The entries of chunk readChunk that the cursor may take: a whole chunk,
    // or the filled part of the last one as it was when the cursor got there.
    const uint16_t* readEntries = nullptr;
    int32_t readLimit = 0;
    // Chunk lastChunk, the one being filled.
    uint16_t* fillChunk = nullptr;
};
