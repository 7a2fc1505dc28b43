// The data segments decoded on worker threads ahead of the walk, for the
// tool: each run of consecutive segments by a decoder of its own, started at
// the bit the record's index gives for its first segment (the key following
// the byte offset), while the walk hands the entries on in entry order with
// the same messages and refusals as one at a time. The runs in hand take at
// most the budget together; a segment larger than it is left to the
// reader's own decoding, placed at its bit, whose window then takes its
// share of the budget.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/read/segment_decoding.h"

class ParallelSegments : public AheadDecoding {
  public:
    static constexpr int64_t kDefaultBudget = int64_t{96} << 20;

    // workers: threads (at least 1); budget: bytes of decoded segments held
    // at once, the reader's window included where a segment needs it.
    explicit ParallelSegments(int workers, int64_t budget = kDefaultBudget);

    std::unique_ptr<SegmentWork> Take(const StreamPlace& place, const ArchiveDirectory& entries,
                                      const std::vector<uint64_t>& segmentStarts, int64_t totalSize,
                                      UsualDecoding& usual) override;

  private:
    std::unique_ptr<SegmentWork> Plan(const StreamPlace& place, const ArchiveDirectory& entries,
                                      const std::vector<uint64_t>& segmentStarts, int64_t totalSize,
                                      UsualDecoding& usual);

    int workers;
    int64_t budget;
};
