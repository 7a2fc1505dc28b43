#include <algorithm>

#include "codec/code_table_internal.h"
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
            std::fill_n(codes.Data(), size, 0u);  // the scratch of the lengths
            return false;
        }
    }
    AssignCodes(lengths.Data(), static_cast<uint32_t>(size), codes.Data());
    return true;
}

// Huffman merging with a fixed order among equal weights, so that the lengths
// depend on the counts alone: nodes sorted heaviest first (equal weights by
// symbol, larger first), the two lightest live nodes merged each round, and
// a merged node counted heavier than every older node of equal weight.
// Merged nodes come out in order of weight, so the lightest live node is
// either the last unmerged leaf of the sorted array or the oldest unmerged
// merged node, the leaf on equal weights. A leaf's length is the depth of
// its merged node plus one. The code table serves as scratch for the merged
// nodes (weights, then depths) and the length table for their parents.
void CodeTable::BuildLengths() {
    const int32_t n = size;
    CodeNode* nodes = codeNodes.Data();
    uint32_t* merged = codes.Data();
    uint16_t* parent = lengths.Data();
    std::sort(nodes, nodes + n, [](const CodeNode& a, const CodeNode& b) {
        return a.weight != b.weight ? a.weight > b.weight : a.symbol > b.symbol;
    });
    int32_t leaf = n - 1;
    int32_t oldest = 0;
    for (int32_t k = 0; k < n - 1; ++k) {
        uint32_t weight = 0;
        for (int pick = 0; pick < 2; ++pick) {
            if (leaf >= 0 && (oldest == k || nodes[leaf].weight <= merged[oldest])) {
                nodes[leaf].next = static_cast<int16_t>(k);
                weight += nodes[leaf].weight;
                --leaf;
            } else {
                parent[oldest] = static_cast<uint16_t>(k);
                weight += merged[oldest];
                ++oldest;
            }
        }
        merged[k] = weight;
    }
    // Depths of the merged nodes: the last one is the root, and every
    // parent was made after its children.
    merged[n - 2] = 0;
    for (int32_t k = n - 3; k >= 0; --k) {
        merged[k] = merged[parent[k]] + 1;
    }
    for (int32_t i = 0; i < n; ++i) {
        lengths[nodes[i].symbol] = static_cast<uint16_t>(merged[nodes[i].next] + 1);
    }
}
