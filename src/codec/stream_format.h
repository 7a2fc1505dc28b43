// What the encoder and the decoder agree on about the compressed stream: the
// mode parameters, the kinds of main symbols, the length values and how the
// codes follow from the code lengths.
#pragma once

#include <cstdint>

// One history ring per value of the context byte.
constexpr uint32_t kContextCount = 256;
constexpr uint32_t kLiteralCount = 256;

// Slots per ring (D).
constexpr uint32_t SlotCount(bool largeMode) {
    return largeMode ? 512u : 256u;
}
constexpr uint32_t kMaxSlotCount = 512;

// Main alphabet: D coded-length copies, D slot-length copies, 256 literals.
constexpr uint32_t MainSymbolCount(bool largeMode) {
    return 2 * SlotCount(largeMode) + kLiteralCount;
}
constexpr uint32_t kMaxMainSymbolCount = 2 * kMaxSlotCount + kLiteralCount;
constexpr uint32_t kLengthSymbolCount = 128;

// The code-length header: one 5-bit field per main symbol, then one per
// length symbol, at the very start of the stream.
constexpr uint32_t kCodeLengthFieldBits = 5;
constexpr uint32_t kMaxCodeLength = 31;
constexpr uint32_t HeaderBits(bool largeMode) {
    return kCodeLengthFieldBits * (MainSymbolCount(largeMode) + kLengthSymbolCount);
}

// Main symbol s: s < D copies with a length value from the length alphabet,
// D <= s < 2D copies with the length stored in the slot, the rest literals.
// The slot offset k counts from the slot the next registration overwrites.
enum class SymbolKind { CodedLengthCopy, SlotLengthCopy, Literal };

constexpr SymbolKind KindOf(uint32_t slotCount, uint32_t symbol) {
    if (symbol < slotCount) {
        return SymbolKind::CodedLengthCopy;
    }
    return symbol < 2 * slotCount ? SymbolKind::SlotLengthCopy : SymbolKind::Literal;
}
constexpr uint32_t CodedLengthCopySymbol(uint32_t slotOffset) {
    return slotOffset;
}
constexpr uint32_t SlotLengthCopySymbol(uint32_t slotCount, uint32_t slotOffset) {
    return slotCount + slotOffset;
}
constexpr uint32_t LiteralSymbol(uint32_t slotCount, uint8_t byte) {
    return 2 * slotCount + byte;
}

// Length values: copy length = value + 2. Values 0..126 are length symbols of
// their own; larger ones are the escape symbol, a 5-bit field F and then the
// value in F + 1 bits (its bit length, leading one included).
constexpr uint32_t kMinCopyLength = 2;
constexpr uint32_t kLengthEscape = 127;
constexpr uint32_t kEscapeFieldBits = 5;

// Codes from code lengths, left-aligned in 32 bits (first code bit in bit 31):
// the longest codes take the smallest values, equal lengths go by increasing
// symbol, and each code is the previous one plus 2^(32 - previous length).
// Symbols with length 0 or above 32 get code 0.
inline void AssignCodes(const uint16_t* lengths, uint32_t count, uint32_t* codes) {
    // The first code of each length: all longer codes come before it.
    uint32_t perLength[33] = {};
    for (uint32_t s = 0; s < count; ++s) {
        if (lengths[s] >= 1 && lengths[s] <= 32) {
            ++perLength[lengths[s]];
        }
    }
    uint32_t next[33] = {};
    uint32_t code = 0;
    for (uint32_t length = 32; length >= 1; --length) {
        next[length] = code;
        code += perLength[length] << (32 - length);
    }
    for (uint32_t s = 0; s < count; ++s) {
        uint32_t length = lengths[s];
        if (length >= 1 && length <= 32) {
            codes[s] = next[length];
            next[length] += 1u << (32 - length);
        } else {
            codes[s] = 0;
        }
    }
}
