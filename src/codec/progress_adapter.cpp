/*
 * Stamps each output block with replay progress in percent.
 */
#include "codec/progress_adapter_internal.h"

void ProgressAdapter::Write(uint8_t* bytes, int32_t count) {
    const int32_t lastChunk = buffer.LastChunk();
    // Zero cannot be a divisor, so it reports 100; chunk 1 of 3 gives 33.
    const int32_t percent = lastChunk == 0 ? 100 : buffer.ReadChunk() * 100 / lastChunk;
    sink.Write(bytes, count, percent);
}
