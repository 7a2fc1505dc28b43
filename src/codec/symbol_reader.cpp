#include <algorithm>

#include "codec/code_builder_internal.h"
#include "codec/symbol_reader_internal.h"

SymbolReader::SymbolReader(ByteSource& source, bool largeMode)
    : bits(source), mainCount(::MainSymbolCount(largeMode)) {
    uint8_t mainHeader[kMaxMainSymbolCount];
    uint8_t lengthHeader[kLengthSymbolCount];
    ReadHeader(mainHeader, lengthHeader);
    if (!AllocateTables() ||
        !BuildCodes(mainHeader, mainCount, mainCodes.Data(), mainLengths.Data()) ||
        !BuildCodes(lengthHeader, kLengthSymbolCount, lengthCodes, lengthLengths)) {
        return;
    }
    BuildMainIndex();
    BuildLengthIndex();
    ready = true;
}

bool SymbolReader::AllocateTables() {
    return mainCodes.Allocate(mainCount) && mainLengths.Allocate(mainCount) &&
           sortedCodes.Allocate(mainCount) && mainIndex.Allocate(1u << kMainIndexBits);
}

void SymbolReader::ReadHeader(uint8_t* mainHeader, uint8_t* lengthHeader) {
    for (uint32_t s = 0; s < mainCount; ++s) {
        mainHeader[s] = static_cast<uint8_t>(bits.Lookahead() >> (32 - kCodeLengthFieldBits));
        bits.Consume(kCodeLengthFieldBits);
    }
    for (uint32_t s = 0; s < kLengthSymbolCount; ++s) {
        lengthHeader[s] = static_cast<uint8_t>(bits.Lookahead() >> (32 - kCodeLengthFieldBits));
        bits.Consume(kCodeLengthFieldBits);
    }
}

// The codes always form a complete prefix code (see BuildCodes), so each
// value of the first 14 bits either lies inside one code of 14 bits or less
// or begins one or more longer codes, which follow each other in sortedCodes.
void SymbolReader::BuildMainIndex() {
    // Longest codes first, equal lengths by symbol: the order of increasing
    // codes whenever the header was a complete code. Otherwise sort.
    uint32_t place[34] = {};
    for (uint32_t s = 0; s < mainCount; ++s) {
        ++place[std::min<uint32_t>(mainLengths[s], 33)];
    }
    uint32_t start = 0;
    for (uint32_t length = 34; length-- > 0;) {
        uint32_t n = place[length];
        place[length] = start;
        start += n;
    }
    for (uint32_t s = 0; s < mainCount; ++s) {
        sortedCodes[place[std::min<uint32_t>(mainLengths[s], 33)]++] =
            SortedCode{mainCodes[s], mainLengths[s], static_cast<uint16_t>(s)};
    }
    bool increasing = true;
    for (uint32_t i = 1; i < mainCount && increasing; ++i) {
        increasing = sortedCodes[i - 1].code < sortedCodes[i].code;
    }
    if (!increasing) {
        std::sort(sortedCodes.Data(), sortedCodes.Data() + mainCount,
                  [](const SortedCode& a, const SortedCode& b) {
                      if (a.code != b.code) {
                          return a.code < b.code;
                      }
                      return a.symbol != b.symbol ? a.symbol < b.symbol : a.length < b.length;
                  });
    }

    const uint32_t indexSize = 1u << kMainIndexBits;
    const uint16_t unset = static_cast<uint16_t>(mainCount);  // leads to badCode
    std::fill(mainIndex.Data(), mainIndex.Data() + indexSize, unset);
    for (uint32_t i = mainCount; i-- > 0;) {
        const SortedCode& entry = sortedCodes[i];
        uint32_t first = entry.code >> (32 - kMainIndexBits);
        if (entry.length > kMainIndexBits) {
            mainIndex[first] = static_cast<uint16_t>(i);
            continue;
        }
        uint32_t end = std::min(indexSize, first + (1u << (kMainIndexBits - entry.length)));
        uint16_t value = static_cast<uint16_t>(entry.symbol | entry.length << kMainLengthShift);
        std::fill(mainIndex.Data() + first, mainIndex.Data() + end, value);
    }
}

void SymbolReader::BuildLengthIndex() {
    const uint32_t indexSize = 1u << kLengthIndexBits;
    std::fill(lengthIndex, lengthIndex + indexSize, 0);
    for (uint32_t s = 0; s < kLengthSymbolCount; ++s) {
        uint32_t length = lengthLengths[s];
        if (length > kLengthIndexBits) {
            continue;
        }
        uint32_t first = lengthCodes[s] >> (32 - kLengthIndexBits);
        uint32_t end = std::min(indexSize, first + (1u << (kLengthIndexBits - length)));
        std::fill(lengthIndex + first, lengthIndex + end,
                  static_cast<uint16_t>(s | length << kLengthLengthShift));
    }
}

// True when the code, of length 1 to 32, begins the bits of lookahead. Codes
// longer than 32 bits are never taken: the 32 bits ahead cannot tell them
// apart, and such codes come only from a header that is no complete code.
static bool CodeMatches(uint32_t code, uint32_t length, uint32_t lookahead) {
    return length >= 1 && length <= 32 && ((code ^ lookahead) >> (32 - length)) == 0;
}

SymbolReader::Decoded SymbolReader::ReadLongMainSymbol(BitWindow at, uint32_t first) {
    bits.Refill(at);
    uint32_t lookahead = bits.Peek32(at);
    uint32_t prefix = lookahead >> (32 - kMainIndexBits);
    for (uint32_t i = first; i < mainCount; ++i) {
        const SortedCode& entry = sortedCodes[i];
        if (entry.code >> (32 - kMainIndexBits) != prefix) {
            break;
        }
        if (CodeMatches(entry.code, entry.length, lookahead)) {
            bits.ConsumeLong(at, entry.length);
            return Decoded{at, entry.symbol};
        }
    }
    badCode = true;
    return Decoded{at, 0};
}

// entry: the lengthIndex entry for the next bits, either the escape code or
// nothing (the code is longer than the index covers).
SymbolReader::Decoded SymbolReader::ReadLongLengthValue(BitWindow at, uint16_t entry) {
    bits.Refill(at);
    uint32_t symbol = kLengthSymbolCount;
    if ((entry >> kLengthLengthShift) != 0) {
        symbol = kLengthEscape;
    } else {
        uint32_t lookahead = bits.Peek32(at);
        for (uint32_t s = 0; s < kLengthSymbolCount && symbol == kLengthSymbolCount; ++s) {
            if (CodeMatches(lengthCodes[s], lengthLengths[s], lookahead)) {
                symbol = s;
            }
        }
        if (symbol == kLengthSymbolCount) {
            badCode = true;
            return Decoded{at, 0};
        }
    }
    bits.ConsumeLong(at, lengthLengths[symbol]);
    if (symbol != kLengthEscape) {
        return Decoded{at, symbol};
    }
    // After the escape code: a 5-bit field F, then the value in F + 1 bits.
    uint32_t valueBits = bits.Take(at, kEscapeFieldBits) + 1;
    uint32_t value = bits.Take(at, valueBits);
    return Decoded{at, value};
}
