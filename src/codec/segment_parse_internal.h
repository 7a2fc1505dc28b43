// The cost parse of one segment, run where the encoder asks: in the calls
// that code the segment, or on a worker thread of its own while the segments
// before it are coded. A worker goes over its segment in hundredths of the
// work and tells how far it got, so that the coding calls can wait for their
// share, and it can be stopped between two hundredths.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "codec/cost_parse_internal.h"

class SegmentParse {
  public:
    enum class State { Working, Complete, Failed, Stopped };

    // lanes: the threads that gather its lookahead (CostParse).
    SegmentParse(bool fullUpdate, bool largeMode, int lanes)
        : parse(fullUpdate, largeMode, lanes) {}
    ~SegmentParse() { Stop(); }
    SegmentParse(const SegmentParse&) = delete;
    SegmentParse& operator=(const SegmentParse&) = delete;

    bool Ready() const { return parse.Ready(); }
    // The parse ends early, Stopped, once flag is raised (CostParse::WatchStop).
    void WatchStop(const std::atomic<bool>* flag) { parse.WatchStop(flag); }

    // Begins the parse of the size bytes at input (CostParse::Start): with
    // onWorker on a thread of its own, else in the calls of Reach.
    void Begin(const uint8_t* input, uint32_t size, int passes, const SymbolPrices* fixed,
               bool onWorker);
    // Returns once the share of the work that target is of the segment is
    // done (all of it when target reaches the end): Complete when the parse
    // is, Failed when memory ran out (the steps are of no use then), Stopped
    // when the stop flag was raised.
    State Reach(uint32_t target);
    // The kept parse, once Reach said Complete.
    const StepList& Steps() const { return parse.Steps(); }
    // Ends a worker's run early, and waits for it.
    void Stop();

  private:
    void Work();

    CostParse parse;
    uint32_t size = 0;
    std::thread worker;
    // What the worker has done, under the lock: the target reached (size once
    // it ends), and how it ended.
    std::mutex lock;
    std::condition_variable moved;
    uint32_t reached = 0;
    bool failed = false;
    bool stopping = false;
};
