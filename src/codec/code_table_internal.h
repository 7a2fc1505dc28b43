// One Huffman code of the encoder: the symbol counts of the whole stream, and
// the code lengths and codes built from them once.
#pragma once

#include <cstdint>

#include "codec/owned_array.h"

struct CodeNode {
    uint32_t weight;
    int16_t symbol;
    // While the lengths are built: the merged node that took this leaf.
    int16_t next;
};

class CodeTable {
  public:
    // A table of size symbols, all counts 0.
    explicit CodeTable(uint32_t size);

    // False when the arrays could not be allocated.
    bool Ready() const {
        return codeNodes.Data() != nullptr && codes.Data() != nullptr && lengths.Data() != nullptr;
    }

    void Count(uint32_t symbol) { ++codeNodes[symbol].weight; }
    void Count(uint32_t symbol, uint32_t times) { codeNodes[symbol].weight += times; }
    uint32_t Weight(uint32_t symbol) const { return codeNodes[symbol].weight; }
    void SetWeight(uint32_t symbol, uint32_t weight) { codeNodes[symbol].weight = weight; }

    // Builds the code lengths from the counts and then the codes. False, with
    // no codes assigned, when a length reaches 32 bits. Consumes the counts.
    bool BuildCodes();

    uint32_t Size() const { return size; }
    // Left-aligned: the first code bit is bit 31.
    uint32_t Code(uint32_t symbol) const { return codes[symbol]; }
    uint16_t Length(uint32_t symbol) const { return lengths[symbol]; }

  private:
    void BuildLengths();

    OwnedArray<CodeNode> codeNodes;
    OwnedArray<uint32_t> codes;
    OwnedArray<uint16_t> lengths;
    int16_t size;
};
