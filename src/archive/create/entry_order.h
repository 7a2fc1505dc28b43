// The order in which creation stores the entries at the levels that ask for
// it (compression_level.h).
//
// The history is emptied at every segment, and a segment is a run of
// consecutive entries up to the largest file's size: alike files side by
// side share their history. So the entries go by kind (the extension), then
// by stem (the name without it), then by name; and files whose bytes are
// compressed already form runs of their own, where their history holds
// nothing for the others.
//
// All plain files come first, then the compressed ones, so that no segment
// but the one where they meet holds both. The code tables of the whole stream
// rest on the first symbols the encoder stores, all of them plain then: the
// encoder is told how many bytes of each class follow (StreamEncoder::
// Forecast), so that the codes suit the compressed ones too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the order looks at of one entry.
struct OrderedEntry {
    std::string name;         // in the archive, "\" between components
    int32_t size = 0;         // in bytes
    bool compressed = false;  // by its kind or by its first bytes
};

// The indexes of the entries in the order they are to be stored.
std::vector<size_t> CodingOrder(const std::vector<OrderedEntry>& entries);
