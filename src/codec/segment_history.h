// Where a decoder that works in a window of the segment finds the bytes that
// have left the window: its caller keeps them, in the files it wrote or in a
// file of its own.
#pragma once

#include <cstdint>

class SegmentHistory {
  public:
    virtual ~SegmentHistory() = default;

    // Places the count bytes of the current segment from position on at the
    // start of buffer; all of them left the window before (Slide). False
    // when they cannot be read, after the history has said why.
    virtual bool ReadBack(uint32_t position, uint8_t* buffer, uint32_t count) = 0;
};
