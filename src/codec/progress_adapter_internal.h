// Passes the writer's output blocks on to the caller's sink, together with how
// far the replay of the symbol buffer has come.
#pragma once

#include <cstdint>

#include "codec/byte_sink.h"
#include "codec/symbol_buffer_internal.h"

class ProgressAdapter {
  public:
    ProgressAdapter(ByteSink& sink, const SymbolBuffer& buffer) : sink(sink), buffer(buffer) {}

    void Write(uint8_t* bytes, int32_t count);

  private:
    ByteSink& sink;
    const SymbolBuffer& buffer;
};
