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

// A source over bytes the caller keeps alive, for tools.
class MemoryByteSource : public ByteSource {
  public:
    MemoryByteSource(const uint8_t* data, uint32_t size);

    int32_t Read(uint8_t* buffer, int32_t capacity) override;

  private:
    const uint8_t* data;
    uint32_t size;
    uint32_t position = 0;
};
