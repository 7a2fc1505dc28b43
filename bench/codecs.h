// The codecs the benchmark compares: ours and the common peers, each as a
// whole-buffer compress and decompress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using Buffer = std::vector<uint8_t>;

struct Codec {
    const char* name;
    // out is resized to the compressed size; false on failure.
    bool (*compress)(const Buffer& in, Buffer& out);
    // out is resized to originalSize; false on failure or a wrong result size.
    bool (*decompress)(const Buffer& in, size_t originalSize, Buffer& out);
};

// All codecs of the comparison, ours first; count set to their number.
const Codec* Codecs(size_t& count);
