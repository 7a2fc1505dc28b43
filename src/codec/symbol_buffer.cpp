#include <cstdlib>
#include <cstring>

#include "codec/symbol_buffer_internal.h"

namespace {

constexpr size_t kChunkBytes = SymbolBuffer::kChunkEntries * sizeof(uint16_t);

}  // namespace

SymbolBuffer::SymbolBuffer() {
    chunkTable = static_cast<uint16_t**>(std::calloc(kTableStep, sizeof(uint16_t*)));
    fillChunk = static_cast<uint16_t*>(std::malloc(kChunkBytes));
    if (chunkTable == nullptr || fillChunk == nullptr) {
        // Without its first chunk the buffer takes nothing: the writer then
        // codes every symbol as it comes.
        std::free(chunkTable);
        std::free(fillChunk);
        chunkTable = nullptr;
        fillChunk = nullptr;
        lastFill = kChunkEntries;
        return;
    }
    capacity = kTableStep;
    chunkTable[0] = fillChunk;
}

SymbolBuffer::~SymbolBuffer() {
    if (chunkTable != nullptr) {
        for (int32_t i = 0; i <= lastChunk; ++i) {
            std::free(chunkTable[i]);
        }
    }
    std::free(chunkTable);
}

bool SymbolBuffer::AppendToNewChunk(uint16_t entry) {
    if (chunkTable == nullptr) {
        return false;
    }
    uint16_t* chunk = static_cast<uint16_t*>(std::malloc(kChunkBytes));
    if (chunk == nullptr) {
        return false;
    }
    if (lastChunk + 1 >= capacity && !GrowTable()) {
        std::free(chunk);
        return false;
    }
    ++lastChunk;
    chunkTable[lastChunk] = chunk;
    fillChunk = chunk;
    fillChunk[0] = entry;
    lastFill = 1;
    return true;
}

bool SymbolBuffer::GrowTable() {
    if (capacity >= kMaxChunks) {
        return false;
    }
    const int32_t grown = capacity + kTableStep;
    uint16_t** table = static_cast<uint16_t**>(std::calloc(grown, sizeof(uint16_t*)));
    if (table == nullptr) {
        return false;
    }
    std::memcpy(table, chunkTable, (lastChunk + 1) * sizeof(uint16_t*));
    std::free(chunkTable);
    chunkTable = table;
    capacity = grown;
    return true;
}

bool SymbolBuffer::NextFromNewChunk(uint16_t& entry) {
    if (chunkTable == nullptr) {
        return false;
    }
    if (readIndex == kChunkEntries && readChunk < lastChunk) {
        readIndex = 0;
        ++readChunk;
    }
    readEntries = chunkTable[readChunk];
    readLimit = readChunk < lastChunk ? kChunkEntries : lastFill;
    if (readIndex >= readLimit) {
        return false;
    }
    entry = readEntries[readIndex++];
    return true;
}
