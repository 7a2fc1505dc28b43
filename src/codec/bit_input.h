// The compressed stream as a sequence of bits, most significant bit of each
// byte first, pulled from a ByteSource in blocks of 512 bytes.
#pragma once

#include <cstdint>

#include "codec/byte_source.h"

class BitInput {
  public:
    static constexpr uint32_t kBlockSize = 512;

    // Reads the first block and takes the first four bytes into the lookahead.
    explicit BitInput(ByteSource& source);

    // The next 32 bits of the stream; bit 31 is the next bit. Past the end of
    // the source the stream goes on with zero bits.
    uint32_t Lookahead() const { return static_cast<uint32_t>(window >> 32); }

    // Moves n bits (0 to 32) forward. Afterwards ceil((32 + consumed) / 8)
    // bytes or more have been taken, but the source is asked for a block only
    // when that number first exceeds the bytes it has delivered.
    void Consume(uint32_t n) {
        window <<= n;
        windowBits -= n;
        if (windowBits < 32) {
            Refill();
        }
    }

    // True once more bits have been consumed than the source delivered: the
    // stream was cut off and the bits since then are filler.
    bool Overrun() const { return fillerBytes * 8 > windowBits; }

  private:
    void Refill();
    bool ReadBlock();

    ByteSource& source;
    // The bits not yet consumed, the next one in bit 63; windowBits of them
    // are counted (32 or more between calls). Below them may follow bits of
    // the next untaken byte of the block, never anything else.
    uint64_t window = 0;
    uint32_t windowBits = 0;
    uint32_t blockPosition = 0;
    uint32_t blockCount = 0;
    // Zero bytes taken after the source ran dry; it is not asked again.
    uint64_t fillerBytes = 0;
    bool sourceEnded = false;
    uint8_t inputBlock[kBlockSize];
};
