#include "codec/code_table.h"

#include <algorithm>

#include "codec/stream_format.h"

CodeTable::CodeTable(uint32_t size) : size(static_cast<int16_t>(size)) {
    if (!codeNodes.Allocate(size) || !codes.Allocate(size) || !lengths.Allocate(size)) {
        return;
    }
    for (uint32_t s = 0; s < size; ++s) {
        codeNodes[s] = CodeNode{0, static_cast<int16_t>(s), -1};
        codes[s] = 0;
        lengths[s] = 0;
    }
}

bool CodeTable::BuildCodes() {
    BuildLengths();
    for (int32_t s = 0; s < size; ++s) {
        if (lengths[s] > kMaxCodeLength) {
            return false;
        }
    }
    AssignCodes(lengths.Data(), static_cast<uint32_t>(size), codes.Data());
    return true;
}

// Huffman merging with a fixed order among equal weights, so that the lengths
// depend on the counts alone: nodes sorted heaviest first (equal weights by
// symbol, larger first), the two last live nodes merged each round, and the
// merged node placed before every node of equal weight.
void CodeTable::BuildLengths() {
    const int32_t n = size;
    CodeNode* nodes = codeNodes.Data();
    for (int32_t s = 0; s < n; ++s) {
        lengths[s] = 0;
    }
    std::sort(nodes, nodes + n, [](const CodeNode& a, const CodeNode& b) {
        return a.weight != b.weight ? a.weight > b.weight : a.symbol > b.symbol;
    });
    for (int32_t j = n - 2; j >= 0; --j) {
        int32_t last = j;
        for (int32_t m = j; m >= 0; m = nodes[m].next) {
            ++lengths[nodes[m].symbol];
            last = m;
        }
        for (int32_t m = j + 1; m >= 0; m = nodes[m].next) {
            ++lengths[nodes[m].symbol];
        }
        nodes[last].next = static_cast<int16_t>(j + 1);
        CodeNode merged = nodes[j];
        merged.weight += nodes[j + 1].weight;
        // The live nodes before j stay sorted heaviest first: the merged one
        // goes right after the last strictly heavier node.
        CodeNode* place = std::partition_point(
            nodes, nodes + j, [&](const CodeNode& node) { return node.weight > merged.weight; });
        std::move_backward(place, nodes + j, nodes + j + 1);
        *place = merged;
    }
}
