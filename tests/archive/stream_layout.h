// Where the parts of a built archive lie in its file, for tests that damage
// one part at a time.
#pragma once

#include <cstddef>
#include <string>

struct StreamLayout {
    size_t headerAt = 0;      // the header's first byte (the stub's length)
    size_t tablesEnd = 0;     // past the code tables, the stream's first bytes
    size_t directoryEnd = 0;  // past the bytes the directory segment is decoded from
    size_t recordStart = 0;   // the check record's first byte
    size_t streamEnd = 0;     // past the record: the trailer or the file's end
};

// The layout of an archive with the check record whose directory block is
// directoryBlock, found behind a stub of headerAt bytes and with a trailer
// when selfExtracting. The stream is handed to a decoder one byte at a time,
// so that only the few bytes its bit window takes ahead count beyond each
// part. Fails the current test when the directory does not decode.
StreamLayout MeasureLayout(const std::string& archive, size_t headerAt, bool selfExtracting,
                           const std::string& directoryBlock, const std::string& password = "");
