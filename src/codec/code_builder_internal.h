// Rebuilds the codes of one alphabet from the code lengths of the stream
// header.
#pragma once

#include <cstdint>

// Merges the symbols pairwise, always the two with the largest weights (the
// header lengths, 0 to 31), the lower-ranked one taking the 0 bit, and the
// merged pair counting one bit shorter. For a header that forms a complete
// code this gives exactly the codes of AssignCodes; for any other header it
// still gives a complete prefix code, only its lengths differ from the
// header's and may exceed 32. codes[s] holds the first 32 bits of symbol s's
// code, left-aligned; lengths[s] its full length (at least 1). count is 2 to
// 1280. False when the scratch memory is not available.
bool MergeCodes(const uint8_t* headerLengths, uint32_t count, uint32_t* codes, uint16_t* lengths);

// The same result, through AssignCodes when the header forms a complete code
// (every header an encoder writes), which is much quicker than merging.
bool BuildCodes(const uint8_t* headerLengths, uint32_t count, uint32_t* codes, uint16_t* lengths);
