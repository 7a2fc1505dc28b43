#include "codec/byte_sink.h"

void MemoryByteSink::Write(uint8_t* buffer, int32_t count, int32_t /*percent*/) {
    if (count > 0) {
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}
