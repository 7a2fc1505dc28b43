// libFuzzer target over the stream decoder (built by the fuzz preset).
#include <cstddef>
#include <cstdint>

#include "decoder_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decoder_fuzz::RunCase(data, size);
    return 0;
}
