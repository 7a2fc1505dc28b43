/*
 * Cuts the files into consecutive segments and drives a SegmentWork through each: begin, steps up
 * to the segment's length, end. A cancel or a failed step leaves at once, without EndSegment for
 * the open segment.
 */
#include "archive/format/segment_walk.h"

#include <algorithm>

#include "archive/format/archive_format.h"

Result WalkSegments(const int32_t* sizes, int32_t count, int32_t limit, int64_t totalSize,
                    SegmentWork& work) {
    const int64_t step = ProgressStep(totalSize);
    int64_t done = 0;
    for (int32_t first = 0; first < count;) {
        const int32_t end = SegmentEnd(sizes, count, first, limit);
        const int64_t length = SegmentBytes(sizes, first, end);
        if (Result result = work.BeginSegment(first, end, length); result != Result::done) {
            return result;
        }
        // A segment of length 0 gets no step, and so no cancel check either.
        for (int64_t pos = 0; pos < length;) {
            if (work.ShowProgress(ProgressPercent(done + pos, totalSize)) == Progress::Cancel) {
                return Result::cancelled;
            }
            // With length 250 and step 100 the positions are 100, 200 and 250.
            pos = std::min(pos + step, length);
            if (Result result = work.Step(static_cast<int32_t>(pos)); result != Result::done) {
                return result;
            }
        }
        done += length;
        if (Result result = work.EndSegment(first, end, done); result != Result::done) {
            return result;
        }
        first = end;
    }
    return Result::done;
}
