// Hand-built compressed streams for the decoder tests: a bit writer, a few
// code-length tables, and a writer of main symbols and length values with the
// codes that follow from the lengths.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/code_builder_internal.h"
#include "codec/stream_format.h"

// Bits appended most significant first (up to 64 at a time); the last byte
// is completed with 0s.
class BitWriter {
  public:
    void Put(uint64_t value, uint32_t count) {
        for (uint32_t i = count; i-- > 0;) {
            if (bitCount % 8 == 0) {
                bytes.push_back(0);
            }
            if ((value >> i) & 1) {
                bytes.back() |= static_cast<uint8_t>(0x80 >> (bitCount % 8));
            }
            ++bitCount;
        }
    }
    uint64_t BitCount() const { return bitCount; }
    const std::vector<uint8_t>& Bytes() const { return bytes; }

  private:
    std::vector<uint8_t> bytes;
    uint64_t bitCount = 0;
};

// The codes a decoder rebuilds from the 5-bit fields of one alphabet's part
// of a header, whatever the fields: left-aligned first 32 bits and lengths.
struct RebuiltCodes {
    std::vector<uint32_t> codes;
    std::vector<uint16_t> lengths;
};

// False when the builder's scratch memory is not available.
inline bool RebuildCodes(const std::vector<uint8_t>& fields, RebuiltCodes& out) {
    out.codes.assign(fields.size(), 0);
    out.lengths.assign(fields.size(), 0);
    return BuildCodes(fields.data(), static_cast<uint32_t>(fields.size()), out.codes.data(),
                      out.lengths.data());
}

struct CodeLengths {
    bool largeMode;
    std::vector<uint16_t> main;
    std::vector<uint16_t> length;
};

// The lengths an encoder gives the symbols of ABCABCABCX in normal mode: 2
// bits for 577 (A) and 600 (X), 3 for 255, 578 and 579, 12 for the other
// symbols from 503 on, 13 below; length symbol 3 gets 1 bit, 127 7 bits, the
// others 8.
inline CodeLengths AbcLengths() {
    CodeLengths t{false, std::vector<uint16_t>(768, 13), std::vector<uint16_t>(128, 8)};
    for (uint32_t s = 503; s < 768; ++s) {
        t.main[s] = 12;
    }
    t.main[255] = t.main[578] = t.main[579] = 3;
    t.main[577] = t.main[600] = 2;
    t.length[3] = 1;
    t.length[127] = 7;
    return t;
}

// The lengths of a stream without symbols: symbols 0..511 one bit longer
// than the rest (10 and 9 bits, or 11 and 10 in large mode); all length
// codes 7 bits.
inline CodeLengths UniformLengths(bool largeMode) {
    uint32_t count = MainSymbolCount(largeMode);
    CodeLengths t{largeMode, std::vector<uint16_t>(count), std::vector<uint16_t>(128, 7)};
    for (uint32_t s = 0; s < count; ++s) {
        t.main[s] = static_cast<uint16_t>((largeMode ? 10 : 9) + (s < 512 ? 1 : 0));
    }
    return t;
}

// Normal mode with the literals as the longest codes (11 bits), so that zero
// bits decode as literal 0x00: copies 0..383 get 9 bits, 384..511 10 bits.
inline CodeLengths FillerLiteralLengths() {
    CodeLengths t{false, std::vector<uint16_t>(768, 11), std::vector<uint16_t>(128, 7)};
    for (uint32_t s = 0; s < 512; ++s) {
        t.main[s] = s < 384 ? 9 : 10;
    }
    return t;
}

// A stream: the code-length header, then whatever the test appends.
class StreamBuilder {
  public:
    explicit StreamBuilder(const CodeLengths& lengths)
        : lengths(lengths),
          mainCodes(lengths.main.size()),
          lengthCodes(lengths.length.size()),
          slotCount(SlotCount(lengths.largeMode)) {
        AssignCodes(lengths.main.data(), static_cast<uint32_t>(lengths.main.size()),
                    mainCodes.data());
        AssignCodes(lengths.length.data(), 128, lengthCodes.data());
        for (uint16_t l : lengths.main) {
            bits.Put(l, kCodeLengthFieldBits);
        }
        for (uint16_t l : lengths.length) {
            bits.Put(l, kCodeLengthFieldBits);
        }
    }

    StreamBuilder& Symbol(uint32_t s) {
        bits.Put(mainCodes[s] >> (32 - lengths.main[s]), lengths.main[s]);
        return *this;
    }
    StreamBuilder& Literal(uint8_t byte) { return Symbol(LiteralSymbol(slotCount, byte)); }
    StreamBuilder& Literals(const char* text) {
        for (const char* p = text; *p != 0; ++p) {
            Literal(static_cast<uint8_t>(*p));
        }
        return *this;
    }
    StreamBuilder& LengthValue(uint32_t value) {
        if (value < kLengthEscape) {
            bits.Put(lengthCodes[value] >> (32 - lengths.length[value]), lengths.length[value]);
            return *this;
        }
        uint32_t f = 31;
        while ((value >> f) == 0) {
            --f;
        }
        return Escape(f, value);
    }
    // The escape code, the field F and F + 1 value bits, as given.
    StreamBuilder& Escape(uint32_t f, uint32_t value) {
        bits.Put(lengthCodes[kLengthEscape] >> (32 - lengths.length[kLengthEscape]),
                 lengths.length[kLengthEscape]);
        bits.Put(f, kEscapeFieldBits);
        bits.Put(value, f + 1);
        return *this;
    }
    StreamBuilder& CodedCopy(uint32_t offset, uint32_t copyLength) {
        Symbol(CodedLengthCopySymbol(offset));
        return LengthValue(copyLength - kMinCopyLength);
    }
    StreamBuilder& SlotCopy(uint32_t offset) {
        return Symbol(SlotLengthCopySymbol(slotCount, offset));
    }
    StreamBuilder& Raw(uint64_t value, uint32_t count) {
        bits.Put(value, count);
        return *this;
    }

    uint64_t BitCount() const { return bits.BitCount(); }
    const std::vector<uint8_t>& Bytes() const { return bits.Bytes(); }

  private:
    CodeLengths lengths;
    std::vector<uint32_t> mainCodes;
    std::vector<uint32_t> lengthCodes;
    uint32_t slotCount;
    BitWriter bits;
};
