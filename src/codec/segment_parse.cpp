/*
 * Runs one cost parse on the caller's thread inside Reach, or on a worker whose progress Reach
 * waits for. While the worker runs, the lock guards reached, failed and stopping, and the parse is
 * the worker's alone until it is joined. Reach is repeated for as long as it returns Working.
 */
#include <algorithm>

#include "codec/segment_parse_internal.h"

void SegmentParse::Begin(const uint8_t* input, uint32_t bytes, int passes,
                         const SymbolPrices* fixed, bool onWorker) {
    Stop();
    parse.Start(input, bytes, passes, fixed);
    size = bytes;
    reached = 0;
    failed = false;
    stopping = false;
    if (onWorker) {
        worker = std::thread(&SegmentParse::Work, this);
    }
}

SegmentParse::State SegmentParse::Reach(uint32_t target) {
    if (!worker.joinable()) {
        if (!parse.Advance(target)) {
            return parse.Stopped() ? State::Stopped : State::Failed;
        }
        return parse.Done() ? State::Complete : State::Working;
    }
    // reached does not go beyond size, so a larger target would wait forever.
    target = std::min(target, size);
    std::unique_lock<std::mutex> hold(lock);
    moved.wait(hold, [&] { return reached >= target; });
    if (reached < size) {
        return State::Working;
    }
    const bool parseFailed = failed;
    hold.unlock();
    worker.join();
    if (!parseFailed) {
        return State::Complete;
    }
    return parse.Stopped() ? State::Stopped : State::Failed;
}

void SegmentParse::Stop() {
    if (!worker.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(lock);
        // Work looks at this only after its current share, so the join can last that long.
        stopping = true;
    }
    worker.join();
}

// A hundredth of the work at a time; the end (or a failure) is told as the
// whole segment reached, so that no caller waits for more.
void SegmentParse::Work() {
    const uint32_t step = std::max<uint32_t>(size / 100, 1);
    uint32_t target = 0;
    bool ok = true;
    while (ok && target < size) {
        // Comparing the rest with the step cannot overflow and lands exactly on size: for 205
        // bytes the step is 2, and 204 is followed by 205.
        target = size - target <= step ? size : target + step;
        ok = parse.Advance(target);
        if (ok && parse.Done()) {
            target = size;
        }
        const std::lock_guard<std::mutex> hold(lock);
        if (stopping) {
            return;
        }
        reached = ok ? target : size;
        failed = !ok;
        moved.notify_all();
    }
}
