// A source over bytes the caller keeps alive, handed out in pieces of at most
// pieceSize bytes (0: as much as asked for), so that readers are tried on
// short deliveries too; it counts the Read calls it answers.
#pragma once

#include <cstdint>
#include <cstring>

#include "codec/byte_source.h"

class PieceByteSource : public ByteSource {
  public:
    PieceByteSource(const uint8_t* data, uint32_t size, uint32_t pieceSize = 0)
        : data(data), size(size), pieceSize(pieceSize) {}

    int32_t Read(uint8_t* buffer, int32_t capacity) override {
        ++reads;
        if (capacity <= 0) {
            return 0;
        }
        uint32_t count = size - position;
        if (count > static_cast<uint32_t>(capacity)) {
            count = static_cast<uint32_t>(capacity);
        }
        if (pieceSize != 0 && count > pieceSize) {
            count = pieceSize;
        }
        if (count != 0) {
            std::memcpy(buffer, data + position, count);
        }
        position += count;
        return static_cast<int32_t>(count);
    }

    uint32_t ReadCount() const { return reads; }

  private:
    const uint8_t* data;
    uint32_t size;
    uint32_t pieceSize;
    uint32_t position = 0;
    uint32_t reads = 0;
};
