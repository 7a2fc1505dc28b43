// The walk over the data segments that creation and extraction share.
#include "archive/format/segment_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down every call; stops with stopWith at the call named stopAt.
class Recorder : public SegmentWork {
  public:
    Result BeginSegment(int32_t first, int32_t end, int64_t length) override {
        return Note("begin " + std::to_string(first) + "-" + std::to_string(end) + " " +
                    std::to_string(length));
    }
    Progress ShowProgress(int percent) override {
        calls.push_back("progress " + std::to_string(percent));
        return cancel ? Progress::Cancel : Progress::Go;
    }
    Result Step(int32_t pos) override { return Note("step " + std::to_string(pos)); }
    Result EndSegment(int32_t first, int32_t end, int64_t done) override {
        return Note("end " + std::to_string(first) + "-" + std::to_string(end) + " " +
                    std::to_string(done));
    }

    std::vector<std::string> calls;
    std::string stopAt;
    Result stopWith = Result::done;
    bool cancel = false;

  private:
    Result Note(const std::string& call) {
        calls.push_back(call);
        return call == stopAt ? stopWith : Result::done;
    }
};

TEST(SegmentWalk, CutsByTheLimitAndReportsBeforeEachStep) {
    const int32_t sizes[] = {3, 5, 2, 0};
    Recorder work;
    EXPECT_EQ(Result::done, WalkSegments(sizes, 4, 5, 10, work));
    const std::vector<std::string> expected = {
        "begin 0-1 3", "progress 0", "step 3",      "end 0-1 3",   "begin 1-2 5", "progress 30",
        "step 5",      "end 1-2 8",  "begin 2-4 2", "progress 80", "step 2",      "end 2-4 10"};
    EXPECT_EQ(expected, work.calls);
}

TEST(SegmentWalk, LongSegmentsGoInSteps) {
    const int32_t sizes[] = {50000};
    Recorder work;
    EXPECT_EQ(Result::done, WalkSegments(sizes, 1, 50000, 50000, work));
    const std::vector<std::string> expected = {"begin 0-1 50000", "progress 0",   "step 20000",
                                               "progress 40",     "step 40000",   "progress 80",
                                               "step 50000",      "end 0-1 50000"};
    EXPECT_EQ(expected, work.calls);
}

TEST(SegmentWalk, ACancelStopsBeforeTheStep) {
    const int32_t sizes[] = {3, 5};
    Recorder work;
    work.cancel = true;
    EXPECT_EQ(Result::cancelled, WalkSegments(sizes, 2, 5, 8, work));
    const std::vector<std::string> expected = {"begin 0-1 3", "progress 0"};
    EXPECT_EQ(expected, work.calls);
}

TEST(SegmentWalk, TheWorksResultStopsTheWalk) {
    const int32_t sizes[] = {3, 5};
    for (const char* stopAt : {"begin 0-1 3", "step 3", "end 0-1 3"}) {
        Recorder work;
        work.stopAt = stopAt;
        work.stopWith = Result::failed;
        EXPECT_EQ(Result::failed, WalkSegments(sizes, 2, 5, 8, work)) << stopAt;
        EXPECT_EQ(stopAt, work.calls.back());
    }
}

TEST(SegmentWalk, NoFilesNoSegments) {
    Recorder work;
    EXPECT_EQ(Result::done, WalkSegments(nullptr, 0, 0, 0, work));
    EXPECT_TRUE(work.calls.empty());
}

}  // namespace
