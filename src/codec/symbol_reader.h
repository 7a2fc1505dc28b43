// The bit level of the decoder: reads the code-length header, rebuilds the
// main and length codes and hands out main symbols and length values.
#pragma once

#include <cstdint>

#include "codec/bit_input.h"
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
        uint16_t entry = mainIndex[bits.Lookahead() >> (32 - kMainIndexBits)];
        uint32_t length = entry >> kMainLengthShift;
        if (length == 0) {
            return ReadLongMainSymbol(entry & kMainSymbolMask);
        }
        bits.Consume(length);
        return entry & kMainSymbolMask;
    }

    // The length value that follows a coded-length copy (copy length - 2).
    uint32_t ReadLengthValue() {
        uint16_t entry = lengthIndex[bits.Lookahead() >> (32 - kLengthIndexBits)];
        uint32_t symbol = entry & kLengthSymbolMask;
        uint32_t length = entry >> kLengthLengthShift;
        if (length == 0) {
            return ReadLongLengthValue();
        }
        bits.Consume(length);
        return symbol == kLengthEscape ? ReadEscapedValue() : symbol;
    }

    // Set for good once a code matched no symbol.
    bool BadCode() const { return badCode; }

    // Set for good once the bits consumed, header included, run past the
    // bytes the source delivered.
    bool Truncated() {
        truncated = truncated || bits.Overrun();
        return truncated;
    }

    // The rebuilt codes (left-aligned, first 32 bits) and their lengths.
    uint32_t MainCode(uint32_t s) const { return mainCodes[s]; }
    uint16_t MainCodeLength(uint32_t s) const { return mainLengths[s]; }
    uint32_t LengthCode(uint32_t s) const { return lengthCodes[s]; }
    uint16_t LengthCodeLength(uint32_t s) const { return lengthLengths[s]; }
    uint32_t MainSymbolCount() const { return mainCount; }

  private:
    // mainIndex: for each value of the next 12 bits either the symbol and the
    // length of the code of 12 bits or less that begins with them, or (length
    // 0) the first entry of sortedCodes that begins with them.
    static constexpr uint32_t kMainIndexBits = 12;
    static constexpr uint32_t kMainLengthShift = 11;
    static constexpr uint16_t kMainSymbolMask = 0x7FF;
    // lengthIndex: the same for the length codes of 10 bits or less; entry 0
    // sends the lookup to the scan over all length codes.
    static constexpr uint32_t kLengthIndexBits = 10;
    static constexpr uint32_t kLengthLengthShift = 7;
    static constexpr uint16_t kLengthSymbolMask = 0x7F;

    struct SortedCode {
        uint32_t code;
        uint16_t length;
        uint16_t symbol;
    };

    bool AllocateTables();
    void ReadHeader(uint8_t* mainHeader, uint8_t* lengthHeader);
    void BuildMainIndex();
    void BuildLengthIndex();
    uint16_t ReadLongMainSymbol(uint32_t first);
    uint32_t ReadLongLengthValue();
    uint32_t ReadEscapedValue();

    BitInput bits;
    uint32_t mainCount;
    bool ready = false;
    bool badCode = false;
    bool truncated = false;
    OwnedArray<uint32_t> mainCodes;
    OwnedArray<uint16_t> mainLengths;
    OwnedArray<SortedCode> sortedCodes;
    OwnedArray<uint16_t> mainIndex;
    uint32_t lengthCodes[kLengthSymbolCount];
    uint16_t lengthLengths[kLengthSymbolCount];
    uint16_t lengthIndex[1u << kLengthIndexBits];
};
