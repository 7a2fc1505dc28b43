// Where an encoder's compressed bytes go.
#pragma once

#include <cstdint>
#include <vector>

class ByteSink {
  public:
    virtual ~ByteSink() = default;

    // The next count bytes (0 to 512) of the stream, in order, with how far the
    // writing has come (0 to 100). The sink may change the bytes in place.
    virtual void Write(uint8_t* buffer, int32_t count, int32_t percent) = 0;
};

// A sink that keeps everything in memory, for tests and tools.
class MemoryByteSink : public ByteSink {
  public:
    void Write(uint8_t* buffer, int32_t count, int32_t percent) override;

    std::vector<uint8_t> bytes;
};
