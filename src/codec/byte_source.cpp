#include "codec/byte_source.h"

#include <cstring>

MemoryByteSource::MemoryByteSource(const uint8_t* data, uint32_t size) : data(data), size(size) {}

int32_t MemoryByteSource::Read(uint8_t* buffer, int32_t capacity) {
    if (capacity <= 0) {
        return 0;
    }
    uint32_t count = size - position;
    if (count > static_cast<uint32_t>(capacity)) {
        count = static_cast<uint32_t>(capacity);
    }
    if (count != 0) {
        std::memcpy(buffer, data + position, count);
    }
    position += count;
    return static_cast<int32_t>(count);
}
