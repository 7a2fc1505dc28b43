/*
 * Run publishes a job under the lock by raising round, works lane 0 itself, then sleeps until the
 * helpers have counted busy down to zero.
 */
#include "codec/lane_crew_internal.h"

LaneCrew::LaneCrew(int lanes) {
    for (int lane = 1; lane < lanes; ++lane) {
        helpers.emplace_back(&LaneCrew::Serve, this, lane);
    }
}

LaneCrew::~LaneCrew() {
    {
        const std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    started.notify_all();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

void LaneCrew::Run(const std::function<void(int lane)>& work) {
    {
        const std::lock_guard<std::mutex> hold(lock);
        job = &work;
        busy = static_cast<int>(helpers.size());
        ++round;
    }
    started.notify_all();
    work(0);
    std::unique_lock<std::mutex> hold(lock);
    // The helpers call work through a pointer, so it must outlive their last call.
    finished.wait(hold, [&] { return busy == 0; });
    job = nullptr;
}

void LaneCrew::Serve(int lane) {
    uint64_t done = 0;
    for (;;) {
        const std::function<void(int)>* work;
        {
            std::unique_lock<std::mutex> hold(lock);
            // Comparing rounds lets a helper that comes to wait after the notification still find
            // the job, and take it once.
            started.wait(hold, [&] { return stopping || round != done; });
            if (stopping) {
                return;
            }
            done = round;
            work = job;
        }
        (*work)(lane);
        const std::lock_guard<std::mutex> hold(lock);
        if (--busy == 0) {
            finished.notify_one();
        }
    }
}
