// The compressed stream as a sequence of bits, most significant bit of each
// byte first, pulled from a ByteSource in blocks of 512 bytes.
#pragma once

#include <cstdint>

#include "codec/byte_source.h"

// The bit window is one machine word: 64 bits natively, 32 in the 32-bit DLL,
// where a 64-bit window would take two of its few registers and turn every
// shift into a pair of them. KQ5_NARROW_BIT_WINDOW gives any build the 32-bit
// window, so that the fuzzer can try it too.
#ifdef KQ5_NARROW_BIT_WINDOW
using BitWord = uint32_t;
#else
using BitWord = std::uintptr_t;
#endif
constexpr uint32_t kBitWordBits = sizeof(BitWord) * 8;

// Where the reading stands: the bits not yet consumed, the next one in the
// word's top bit, windowBits of them counted (kMinWindowBits or more between
// operations, and always fewer than the word's bits; below them may follow
// bits of the next untaken byte of the block, never anything else), and the
// next untaken byte of the block. A decoding loop keeps a copy of it in
// registers and stores it back when it ends.
struct BitWindow {
    BitWord window;
    const uint8_t* next;
    uint32_t windowBits;
};

class BitInput {
  public:
    static constexpr uint32_t kBlockSize = 512;
    // Enough for a main code from the index and a length code from its index
    // (14 + 10 bits) without a refill between them.
    static constexpr uint32_t kMinWindowBits = kBitWordBits >= 64 ? 32 : 24;

    // Reads the first block and fills the window.
    explicit BitInput(ByteSource& source);

    // The next 32 bits of the window; bit 31 is the next bit. Only the first
    // kMinWindowBits of them are sure to be stream bits (after a Refill). Past
    // the end of the source the stream goes on with zero bits.
    static uint32_t Lookahead(const BitWindow& at) {
        return static_cast<uint32_t>(at.window >> (kBitWordBits - 32));
    }

    // The next 32 bits also when the window holds fewer, for codes longer
    // than it: after a refill, the rest lies in the next untaken byte of the
    // block, or is filler once the source has ended.
    uint32_t Peek32(const BitWindow& at) const {
        uint32_t bits = Lookahead(at);
        if (at.windowBits < 32 && at.next != blockEnd) {
            bits |= (static_cast<uint32_t>(*at.next) << 24) >> at.windowBits;
        }
        return bits;
    }

    // Moves n bits forward, n at most windowBits, without taking new bytes.
    static void Skip(BitWindow& at, uint32_t n) {
        at.window <<= n;
        at.windowBits -= n;
    }

    // Brings the counted bits back to kMinWindowBits or more. Bytes are taken
    // from the block ahead of need, but the source is asked for the next block
    // only when the block is used up and fewer than 32 bits are left: exactly
    // when ceil((32 + bits consumed) / 8) first exceeds the bytes delivered.
    void Refill(BitWindow& at) {
        if (at.next < wordLimit) {
            // A word at once; only whole bytes are counted, and the bits of
            // the next byte that land below them are that byte's own.
            BitWord bytes = 0;
            for (uint32_t i = 0; i < sizeof(BitWord); ++i) {
                bytes = bytes << 8 | at.next[i];
            }
            at.window |= bytes >> at.windowBits;
            // As many whole bytes as fit: the count rises to the word's bits
            // less 8, plus the bits of the last partly taken byte.
            at.next += (kBitWordBits - 1 - at.windowBits) >> 3;
            at.windowBits |= kBitWordBits - 8;
        } else if (at.windowBits < 32) {
            at = RefillNearBlockEnd(at);
        }
    }

    // Moves n bits (0 to kMinWindowBits) forward and refills.
    void Consume(BitWindow& at, uint32_t n) {
        Skip(at, n);
        Refill(at);
    }

    // For codes and numbers longer than the window may hold: moves n bits
    // (0 to 32) forward, or takes the next n bits (1 to 32) as a number, in
    // pieces, refilling after each.
    void ConsumeLong(BitWindow& at, uint32_t n);
    uint32_t Take(BitWindow& at, uint32_t n);

    // The same on the input's own cursor.
    uint32_t Lookahead() const { return Lookahead(cursor); }
    void Consume(uint32_t n) { Consume(cursor, n); }
    BitWindow Cursor() const { return cursor; }
    void Store(const BitWindow& at) { cursor = at; }

    // True once more bits have been consumed than the source delivered: the
    // stream was cut off and the bits since then are filler.
    bool Overrun() const { return fillerBytes * 8 > cursor.windowBits; }

  private:
    // Byte by byte, asking for the next block when one is needed. Takes and
    // returns the cursor by value, so that a loop's copy stays in registers.
    BitWindow RefillNearBlockEnd(BitWindow at);
    bool ReadBlock();

    ByteSource& source;
    BitWindow cursor;
    // The end of the bytes the last read delivered into inputBlock, and the
    // first place from which a whole word cannot be read (inputBlock when the
    // block is shorter than a word, so that no place qualifies).
    const uint8_t* blockEnd;
    const uint8_t* wordLimit;
    // Zero bytes taken after the source ran dry; it is not asked again.
    uint64_t fillerBytes = 0;
    bool sourceEnded = false;
    uint8_t inputBlock[kBlockSize];
};
