// Helper threads for work split in lanes: Run calls the job for lane 0 on the
// caller's thread and for lanes 1 .. Lanes() - 1 on one helper each, and
// returns when all are done. The helpers wait between two runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class LaneCrew {
  public:
    explicit LaneCrew(int lanes);
    ~LaneCrew();
    LaneCrew(const LaneCrew&) = delete;
    LaneCrew& operator=(const LaneCrew&) = delete;

    int Lanes() const { return static_cast<int>(helpers.size()) + 1; }
    void Run(const std::function<void(int lane)>& job);

  private:
    void Serve(int lane);

    std::vector<std::thread> helpers;
    std::mutex lock;
    std::condition_variable started;
    std::condition_variable finished;
    const std::function<void(int)>* job = nullptr;
    uint64_t round = 0;  // counts the runs, so that a helper takes each once
    int busy = 0;        // helpers still in the current run
    bool stopping = false;
};
