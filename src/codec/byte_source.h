// Where a decoder's compressed bytes come from.
#pragma once

#include <cstdint>

class ByteSource {
  public:
    virtual ~ByteSource() = default;

    // Places up to capacity bytes at the start of buffer and returns how many.
    // 0 means nothing more can be read; every later call returns 0 again.
    virtual int32_t Read(uint8_t* buffer, int32_t capacity) = 0;
};

// A source over bytes the caller keeps alive, handed out in pieces of at most
// pieceSize bytes (0: as much as asked for), so that readers can be tried on
// short deliveries too.
class MemoryByteSource : public ByteSource {
  public:
    MemoryByteSource(const uint8_t* data, uint32_t size, uint32_t pieceSize = 0);

    int32_t Read(uint8_t* buffer, int32_t capacity) override;

    // Number of Read calls so far, and bytes handed out so far.
    uint32_t ReadCount() const { return reads; }
    uint32_t DeliveredCount() const { return position; }

  private:
    const uint8_t* data;
    uint32_t size;
    uint32_t pieceSize;
    uint32_t position = 0;
    uint32_t reads = 0;
};
