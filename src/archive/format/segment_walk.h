// The walk over the data segments that creation and extraction share: the
// segments as the batch limit cuts them, each coded in steps with a progress
// update and a cancel check before each step.
#pragma once

#include <cstdint>

#include "archive/report/interaction.h"
#include "archive/report/result.h"

// What a driver does with each segment. Every operation returns done to go
// on; anything else stops the walk with that result.
class SegmentWork {
  public:
    virtual ~SegmentWork() = default;
    // Before the steps of the segment of files first to end - 1, length bytes.
    virtual Result BeginSegment(int32_t first, int32_t end, int64_t length) = 0;
    // The bar that shows the walk: the cancel comes with its answer.
    virtual Progress ShowProgress(int percent) = 0;
    // One step: the segment coded up to pos.
    virtual Result Step(int32_t pos) = 0;
    // After the last step; done: the bytes of all segments so far.
    virtual Result EndSegment(int32_t first, int32_t end, int64_t done) = 0;
};

// done when every segment is through, else the first result that stopped it.
Result WalkSegments(const int32_t* sizes, int32_t count, int32_t limit, int64_t totalSize,
                    SegmentWork& work);
