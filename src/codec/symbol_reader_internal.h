// The bit level of the decoder: reads the code-length header, rebuilds the
// main and length codes and hands out main symbols and length values.
#pragma once

#include <cstdint>

#include "codec/bit_input_internal.h"
#include "codec/byte_source.h"
#include "codec/owned_array.h"
#include "codec/stream_format.h"

class SymbolReader {
  public:
    // Reads the first block of source and the whole code-length header.
    // source must stand at the first byte of the stream and outlive the
    // reader.
    SymbolReader(ByteSource& source, bool largeMode);

    // False when the tables could not be allocated; nothing else works then.
    bool Ready() const { return ready; }

    // A symbol of the main alphabet, 0 .. N-1.
    uint16_t ReadMainSymbol() {
        BitWindow at = bits.Cursor();
        uint16_t symbol = ReadMainSymbol(at);
        bits.Store(at);
        return symbol;
    }

    // The length value that follows a coded-length copy (copy length - 2).
    uint32_t ReadLengthValue() {
        BitWindow at = bits.Cursor();
        uint32_t value = ReadLengthValue(at);
        Store(at);
        return value;
    }

    // The same for a decoding loop that keeps its own copy of the bit
    // position and stores it back (refilled) when it ends.
    BitWindow Cursor() const { return bits.Cursor(); }
    void Store(BitWindow at) {
        bits.Refill(at);
        bits.Store(at);
    }

    uint16_t ReadMainSymbol(BitWindow& at) {
        uint16_t entry = mainIndex[BitInput::Lookahead(at) >> (32 - kMainIndexBits)];
        uint32_t length = entry >> kMainLengthShift;
        if (length == 0) [[unlikely]] {
            Decoded found = ReadLongMainSymbol(at, entry & kMainSymbolMask);
            at = found.at;
            return static_cast<uint16_t>(found.value);
        }
        bits.Consume(at, length);
        return entry & kMainSymbolMask;
    }

    // Right after a main symbol, which left kMinWindowBits or more: a code
    // from the index takes at most 10 of them and is not followed by a
    // refill, since the next main symbol needs only 14 bits for its lookup
    // and refills.
    uint32_t ReadLengthValue(BitWindow& at) {
        uint16_t entry = lengthIndex[BitInput::Lookahead(at) >> (32 - kLengthIndexBits)];
        uint32_t length = entry >> kLengthLengthShift;
        uint32_t symbol = entry & kLengthSymbolMask;
        if (length == 0 || symbol == kLengthEscape) [[unlikely]] {
            Decoded found = ReadLongLengthValue(at, entry);
            at = found.at;
            return found.value;
        }
        BitInput::Skip(at, length);
        return symbol;
    }

    // Set for good once a code matched no symbol.
    bool BadCode() const { return badCode; }

    // Set for good once the bits consumed, header included, run past the
    // bytes the source delivered (the filler bits consumed never decrease).
    bool Truncated() const { return bits.Overrun(); }

  private:
    // mainIndex: for each value of the next 14 bits either the symbol and the
    // length of the code of 14 bits or less that begins with them, or (length
    // 0) the first entry of sortedCodes that begins with them.
    // 14 bits: the longer copy codes of the usual tables fit, and the index
    // (32 KiB) still stays in the first-level cache.
    static constexpr uint32_t kMainIndexBits = 14;
    static constexpr uint32_t kMainLengthShift = 11;
    static constexpr uint16_t kMainSymbolMask = 0x7FF;
    // lengthIndex: the same for the length codes of 10 bits or less; entry 0
    // sends the lookup to the scan over all length codes.
    static constexpr uint32_t kLengthIndexBits = 10;
    static constexpr uint32_t kLengthLengthShift = 7;
    static constexpr uint16_t kLengthSymbolMask = 0x7F;
    static_assert(kMainIndexBits + kLengthIndexBits <= BitInput::kMinWindowBits,
                  "a main code from the index and a length code fit the window");

    struct SortedCode {
        uint32_t code;
        uint16_t length;
        uint16_t symbol;
    };

    bool AllocateTables();
    void ReadHeader(uint8_t* mainHeader, uint8_t* lengthHeader);
    void BuildMainIndex();
    void BuildLengthIndex();
    // The rarer paths take and return the cursor by value, so that a loop's
    // copy of it stays in registers.
    struct Decoded {
        BitWindow at;
        uint32_t value;
    };
    Decoded ReadLongMainSymbol(BitWindow at, uint32_t first);
    Decoded ReadLongLengthValue(BitWindow at, uint16_t entry);

    BitInput bits;
    uint32_t mainCount;
    bool ready = false;
    bool badCode = false;
    OwnedArray<uint32_t> mainCodes;
    OwnedArray<uint16_t> mainLengths;
    OwnedArray<SortedCode> sortedCodes;
    OwnedArray<uint16_t> mainIndex;
    uint32_t lengthCodes[kLengthSymbolCount];
    uint16_t lengthLengths[kLengthSymbolCount];
    uint16_t lengthIndex[1u << kLengthIndexBits];
};
