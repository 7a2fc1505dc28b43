// Turns the compressed stream back into bytes, one segment at a time, into
// output areas that the caller owns.
#pragma once

#include <cstdint>
#include <memory>

#include "codec/byte_source.h"

struct HistoryProbe;

// How a DecodeUntil call ended.
enum class DecodeStatus : int32_t {
    Ok = 0,            // the target was reached
    AreaExceeded = 1,  // a copy would have written past the end of the area
    BadReference = 2,  // a copy named an empty slot or a place not yet written
    Truncated = 3,     // the stream ended before the bits the steps needed
    BadCode = 4,       // bits matched no code of the header
    NoMemory = 5,      // the decoder's tables could not be allocated
};

class StreamDecoder {
  public:
    // Reads the code-length header from source, which must stand at the
    // first byte of the stream and outlive the decoder.
    StreamDecoder(ByteSource& source, bool fullUpdate, bool largeMode);
    // Keeps its slot table for the next decoder of its mode.
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // False when the tables could not be allocated; every DecodeUntil then
    // reports NoMemory.
    bool Ready() const;

    // Starts a segment of size bytes, decoded into area, with an empty
    // history. The bit position goes on where the last segment ended.
    void Reset(uint8_t* area, int32_t size);

    // Decodes whole steps until at least target bytes of the segment exist
    // (at most the segment's size). May be called again with growing targets.
    DecodeStatus DecodeUntil(int32_t target);

    // Bytes of the segment produced so far: the start of the area. Up to 15
    // bytes after them may have been written already, with bytes of no
    // meaning that the next steps write again.
    int32_t Produced() const;

    // Bytes the decoder's tables take in the given mode.
    static uint32_t TableBytes(bool largeMode);

  private:
    // The tests read the history through it (tests/codec/history_probe.h).
    friend struct HistoryProbe;

    // The history, the output area and the symbol reader
    // (stream_decoder_internal.h); null when it could not be allocated. The
    // decoding loop reaches it once per DecodeUntil.
    struct State;
    std::unique_ptr<State> state;
};
