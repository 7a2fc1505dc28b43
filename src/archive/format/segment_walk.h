// The walk over the data segments that creation and extraction share: the
// segments as the batch limit cuts them, each coded in steps with a progress
// update and a cancel check before each step.
#pragma once

#include <cstdint>

#include "archive/report/interaction.h"

// What a driver does with each segment. Every operation returns 0 to go on,
// or -1 after a message (-2 cancelled) to stop the walk with that result.
class SegmentWork {
  public:
    virtual ~SegmentWork() = default;
    // Before the steps of the segment of files first to end - 1, length bytes.
    virtual int BeginSegment(int32_t first, int32_t end, int64_t length) = 0;
    // The bar that shows the walk: the cancel comes with its answer.
    virtual Progress ShowProgress(int percent) = 0;
    // One step: the segment coded up to pos.
    virtual int Step(int32_t pos) = 0;
    // After the last step; done: the bytes of all segments so far.
    virtual int EndSegment(int32_t first, int32_t end, int64_t done) = 0;
};

// 0 when every segment is through, else the first result that stopped it.
int WalkSegments(const int32_t* sizes, int32_t count, int32_t limit, int64_t totalSize,
                 SegmentWork& work);
