#include <algorithm>

#include "codec/code_builder_internal.h"
#include "codec/owned_array.h"
#include "codec/stream_format.h"

namespace {

// A symbol group still waiting to be merged: its weight and the tree node
// that heads it.
struct CodeNode {
    uint32_t weight;
    uint16_t symbol;
    uint16_t tree;
};

// Tree nodes 0 .. count-1 are the symbols; merge number m makes node
// count + m with the children childZero[m] and childOne[m].
struct MergeScratch {
    OwnedArray<CodeNode> nodes;
    OwnedArray<uint16_t> childZero;
    OwnedArray<uint16_t> childOne;
    OwnedArray<uint16_t> depth;
    OwnedArray<uint32_t> prefix;

    bool Allocate(uint32_t count) {
        return nodes.Allocate(count) && childZero.Allocate(count) && childOne.Allocate(count) &&
               depth.Allocate(2 * count) && prefix.Allocate(2 * count);
    }
};

// Moves nodes[j] down into the sorted range 0 .. j-1, below every node of an
// equal or greater weight.
void SinkNode(CodeNode* nodes, uint32_t j) {
    CodeNode moving = nodes[j];
    CodeNode* place = std::lower_bound(
        nodes, nodes + j, moving.weight,
        [](const CodeNode& node, uint32_t weight) { return node.weight < weight; });
    std::copy_backward(place, nodes + j, nodes + j + 1);
    *place = moving;
}

}  // namespace

bool BuildCodes(const uint8_t* headerLengths, uint32_t count, uint32_t* codes, uint16_t* lengths) {
    uint64_t space = 0;  // in units of 2^-32 of the whole code space
    for (uint32_t s = 0; s < count; ++s) {
        uint32_t l = headerLengths[s];
        if (l < 1 || l > 31) {
            return MergeCodes(headerLengths, count, codes, lengths);
        }
        space += uint64_t{1} << (32 - l);
    }
    if (space != uint64_t{1} << 32) {
        return MergeCodes(headerLengths, count, codes, lengths);
    }
    for (uint32_t s = 0; s < count; ++s) {
        lengths[s] = headerLengths[s];
    }
    AssignCodes(lengths, count, codes);
    return true;
}

bool MergeCodes(const uint8_t* headerLengths, uint32_t count, uint32_t* codes, uint16_t* lengths) {
    MergeScratch scratch;
    if (count < 2 || !scratch.Allocate(count)) {
        return false;
    }
    // Sorted by weight (the 5-bit fields), equal weights by symbol.
    CodeNode* nodes = scratch.nodes.Data();
    uint32_t placed = 0;
    for (uint32_t weight = 0; weight < 32; ++weight) {
        for (uint32_t i = 0; i < count; ++i) {
            if (headerLengths[i] == weight) {
                nodes[placed++] =
                    CodeNode{weight, static_cast<uint16_t>(i), static_cast<uint16_t>(i)};
            }
        }
    }
    if (placed != count) {
        return false;  // a field wider than 5 bits
    }

    // Each merge joins the two top nodes of the active range 0 .. j+1. The
    // weight is unsigned on purpose: a weight of 0 wraps to the largest one.
    uint32_t merge = 0;
    for (uint32_t j = count - 1; j-- > 0; ++merge) {
        scratch.childZero[merge] = nodes[j].tree;
        scratch.childOne[merge] = nodes[j + 1].tree;
        nodes[j].tree = static_cast<uint16_t>(count + merge);
        nodes[j].weight -= 1;
        SinkNode(nodes, j);
    }

    // Walk down from the root (the last merge): parents come before their
    // children when the merges are taken in reverse order.
    uint32_t root = count + merge - 1;
    scratch.depth[root] = 0;
    scratch.prefix[root] = 0;
    for (uint32_t node = root; node >= count; --node) {
        uint32_t m = node - count;
        uint16_t d = scratch.depth[node];
        uint32_t oneBit = d < 32 ? 1u << (31 - d) : 0;
        scratch.depth[scratch.childZero[m]] = static_cast<uint16_t>(d + 1);
        scratch.prefix[scratch.childZero[m]] = scratch.prefix[node];
        scratch.depth[scratch.childOne[m]] = static_cast<uint16_t>(d + 1);
        scratch.prefix[scratch.childOne[m]] = scratch.prefix[node] | oneBit;
    }
    for (uint32_t s = 0; s < count; ++s) {
        codes[s] = scratch.prefix[s];
        lengths[s] = scratch.depth[s];
    }
    return true;
}
