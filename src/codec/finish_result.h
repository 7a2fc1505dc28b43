// How the end of an encoded stream went.
#pragma once

#include <cstdint>

enum class FinishResult : int32_t {
    Done,          // the header, every symbol and the last bytes are written
    NoCodeTables,  // a code length would reach 32 bits, or the tables had no
                   // memory: the stream is not usable
};
