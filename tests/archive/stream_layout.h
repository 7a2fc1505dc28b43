// Where the parts of a built archive lie in its file, for tests that damage
// one part at a time.
#pragma once

#include <cstddef>
#include <string>

struct StreamLayout {
    size_t headerAt = 0;      // the header's first byte (the stub's length)
    size_t tablesEnd = 0;     // past the code tables, the stream's first bytes
    size_t directoryEnd = 0;  // past the bytes the directory segment is decoded from
    size_t recordStart = 0;   // the check record's first byte (its extension's, if any)
    size_t streamEnd = 0;     // past the record: the trailer or the file's end
    std::string directory;    // the directory block as decoded; empty when it does not decode
};

// The layout of an archive with the check record, its header behind a stub
// of headerAt bytes, with a trailer when selfExtracting. The stream is handed
// to a decoder one byte at a time, so that only the few bytes its bit window
// takes ahead count beyond each part.
StreamLayout MeasureLayout(const std::string& archive, size_t headerAt, bool selfExtracting,
                           const std::string& password = "");
