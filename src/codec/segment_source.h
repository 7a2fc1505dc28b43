// Where the encoder reads the bytes of a segment it does not hold whole: any
// run of them, by position, as often as it asks. The encoder reads forward
// through the segment in order, and back (or a little ahead) where a match
// reaches beyond the bytes it holds.
#pragma once

#include <cstdint>

class SegmentSource {
  public:
    virtual ~SegmentSource() = default;

    // Places the count bytes of the segment from position on in buffer;
    // false when they cannot be read (the coding stops then).
    virtual bool Read(uint32_t position, uint8_t* buffer, uint32_t count) = 0;
};
