// The decoded directory of an archive: sizes, times and names of its files.
#pragma once

#include <cstdint>

#include "codec/owned_array.h"

class ArchiveDirectory {
  public:
    int32_t fileCount = 0;
    // All three point into the reader's directory block: sizes and times in
    // host byte order, names NUL-terminated with "\" as the only separator.
    const int32_t* sizes = nullptr;
    const int32_t* times = nullptr;  // seconds since 1970-01-01 UTC
    OwnedArray<const char*> names;
    int32_t largestSize = 0;  // the batch limit of the data segments
};
