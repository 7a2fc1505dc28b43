// libFuzzer target over the encoder and back through the decoder (built by
// the fuzz preset).
#include <cstddef>
#include <cstdint>

#include "round_trip_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    round_trip_fuzz::RunCase(data, size);
    return 0;
}
