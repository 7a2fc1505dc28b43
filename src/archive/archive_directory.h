// The decoded directory of an archive: sizes, times and names of its files,
// and the comparison of one entry with the file of its name on disk.
#pragma once

#include <cstdint>
#include <string>

#include "codec/owned_array.h"

class Interaction;

// One entry against the file on disk: the same, different and the user goes
// on, or stopped (the user's answer or a failure already reported).
enum class Comparison { Same, Differs, Stopped };

class ArchiveDirectory {
  public:
    int32_t fileCount = 0;
    // All three point into the reader's directory block: sizes and times in
    // host byte order, names NUL-terminated with "\" as the only separator.
    const int32_t* sizes = nullptr;
    const int32_t* times = nullptr;  // seconds since 1970-01-01 UTC
    OwnedArray<const char*> names;
    int32_t largestSize = 0;  // the batch limit of the data segments
    Interaction* interaction = nullptr;

    // Compares entry i, whose decoded bytes are data, with outputDir + its
    // name.
    Comparison CompareFile(const std::string& outputDir, int32_t i, const uint8_t* data) const;
};
