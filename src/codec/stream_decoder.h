// Turns the compressed stream back into bytes, one segment at a time, into
// output areas that the caller owns.
#pragma once

#include <cstdint>
#include <memory>

#include "codec/byte_source.h"
#include "codec/segment_history.h"

struct HistoryProbe;

// How a DecodeUntil call ended.
enum class DecodeStatus : int32_t {
    Ok = 0,            // the target was reached
    AreaExceeded = 1,  // a copy would have written past the end of the area
    BadReference = 2,  // a copy named an empty slot or a place not yet written
    Truncated = 3,     // the stream ended before the bits the steps needed
    BadCode = 4,       // bits matched no code of the header
    NoMemory = 5,      // the decoder's tables could not be allocated
    WindowFull = 6,    // the window is full: Slide it before decoding on
    HistoryLost = 7,   // bytes that left the window could not be read back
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

    // Starts a segment of size bytes, larger than the window of windowSize
    // bytes it is decoded into. The window holds the latest bytes; the older
    // ones leave it at each Slide and are read back from history, which must
    // outlive the segment, when a copy reaches them.
    void ResetWindowed(uint8_t* window, uint32_t windowSize, int32_t size, SegmentHistory& history);

    // Decodes whole steps until at least target bytes of the segment exist
    // (at most the segment's size). May be called again with growing targets.
    // With a window, a step that does not fit stops at its end with
    // WindowFull and goes on after the Slide.
    DecodeStatus DecodeUntil(int32_t target);

    // Where the window starts in the segment: the bytes from there to
    // Produced() stand at the start of the window (0 without a window).
    uint32_t WindowStart() const;
    // Keeps the last keep bytes of the window (at most those produced since
    // WindowStart, at least 1) and moves them to its start; the bytes before
    // them leave the window, and the history must hold them from then on.
    void Slide(uint32_t keep);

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
