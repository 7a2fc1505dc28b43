#include "archive/read/parallel_segments.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "archive/format/archive_format.h"
#include "archive/format/check_record.h"
#include "archive/read/archive_reader.h"
#include "archive/read/segment_byte_source.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "codec/owned_array.h"
#include "codec/stream_format.h"

namespace {

// Consecutive small segments are decoded by one decoder in runs of at most
// this many bytes, and a quarter of a worker's share of the budget, so that
// every worker has runs to take: a decoder's start (its file, its code
// tables) costs as much as decoding a few kilobytes.
constexpr int64_t kMostRunBytes = int64_t{4} << 20;

// An area for a run's bytes, released with std::free. On Linux its whole
// 2 MiB pages are asked to be huge ones: a fault then maps 2 MiB at once, and
// giving the areas back unmaps a few pages rather than thousands (for a large
// tree, 100 MiB of small pages take about 10 ms to unmap).
uint8_t* AllocateArea(int64_t length) {
#ifdef __linux__
    constexpr int64_t kHugePage = int64_t{2} << 20;
    if (length >= kHugePage) {
        const int64_t rounded = (length + kHugePage - 1) / kHugePage * kHugePage;
        void* area = std::aligned_alloc(kHugePage, static_cast<size_t>(rounded));
        // Only the pages the bytes fill whole: the last one stays small, so
        // that no more is resident than the run's bytes.
        if (area) madvise(area, static_cast<size_t>(length / kHugePage * kHugePage), MADV_HUGEPAGE);
        return static_cast<uint8_t*>(area);
    }
#endif
    return static_cast<uint8_t*>(std::malloc(static_cast<size_t>(std::max<int64_t>(length, 1))));
}

struct Segment {
    int32_t first = 0;
    int32_t end = 0;
    int64_t length = 0;
    uint64_t startBit = 0;
    int run = -1;        // -1: left to the reader's decoding
    int64_t offset = 0;  // in its run's bytes
};

// Consecutive segments decoded one after the other into one area.
struct Run {
    int firstSegment = 0;
    int endSegment = 0;
    int64_t length = 0;
    OwnedArray<uint8_t> data;
    int64_t capacity = 0;  // of data
    // The CRC-32 of each entry of its segments, from the first one's on.
    std::vector<uint32_t> crcs;
    bool done = false;
    // No decoder could start there: its segments go the usual way.
    bool unusable = false;
    // Whether its area counts in the bytes in hand.
    bool holdsArea = false;
    // Where its decoding stopped on damage: the segment and the target of
    // the DecodeUntil call, as the walk's steps meet it.
    int failedSegment = -1;
    int32_t failedAt = 0;
    DecodeStatus status = DecodeStatus::Ok;
};

class AheadWork : public SegmentWork {
  public:
    AheadWork(const StreamPlace& place, const ArchiveDirectory& entries, int64_t totalSize,
              std::vector<Segment> cut, UsualDecoding& usual, int workerCount, int64_t budget)
        : place(place),
          entries(entries),
          step(ProgressStep(totalSize)),
          segments(std::move(cut)),
          usual(usual),
          budget(budget),
          workerCount(workerCount),
          runBytes(std::clamp<int64_t>(budget / (4 * workerCount), 1, kMostRunBytes)),
          takesBytes(usual.TakesBytes()) {
        PlanRuns();
        {
            std::lock_guard<std::mutex> lock(mutex);
            Schedule();
        }
        for (int i = 0; i < workerCount; ++i) {
            try {
                workers.emplace_back([this] { Work(); });
            } catch (const std::exception&) {
                break;  // as many as the system gives
            }
        }
        if (workers.empty()) {
            for (auto& run : runs) run->done = run->unusable = true;
        }
    }
    ~AheadWork() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers) worker.join();
        for (const Spare& spare : spares) std::free(spare.data);
    }
    AheadWork(const AheadWork&) = delete;
    AheadWork& operator=(const AheadWork&) = delete;

    Result BeginSegment(int32_t first, int32_t end, int64_t length) override {
        Segment& segment = segments[static_cast<size_t>(walked)];
        if (segment.run >= 0 && WaitFor(segment.run).unusable) {
            Run& run = *runs[static_cast<size_t>(segment.run)];
            for (int k = run.firstSegment; k < run.endSegment; ++k) {
                segments[static_cast<size_t>(k)].run = -1;
            }
            Release(run);
        }
        if (segment.run < 0) {
            if (Result placed = Place(segment.startBit); placed != Result::done) return placed;
            return usual.BeginSegment(first, end, length);
        }
        return Result::done;
    }
    Progress ShowProgress(int percent) override { return usual.ShowProgress(percent); }
    Result Step(int32_t pos) override {
        const Segment& segment = segments[static_cast<size_t>(walked)];
        if (segment.run < 0) return usual.Step(pos);
        Run& run = WaitFor(segment.run);
        if (run.failedSegment == walked && run.failedAt == pos) {
            usual.ReportDamage(run.status, segment.first);
            return Result::failed;
        }
        return Result::done;
    }
    Result EndSegment(int32_t first, int32_t end, int64_t done) override {
        const Segment& segment = segments[static_cast<size_t>(walked++)];
        if (segment.run < 0) return usual.EndSegment(first, end, done);
        Run& run = WaitFor(segment.run);
        const Segment& head = segments[static_cast<size_t>(run.firstSegment)];
        const uint8_t* data = takesBytes ? run.data.Data() + segment.offset : nullptr;
        const Result handed =
            usual.HandOver(first, end, done, data, run.crcs.data() + (first - head.first));
        if (walked == run.endSegment) Release(run);
        return handed;
    }

  private:
    // The usual decoding goes on from the given bit of the stream, not where
    // the last segment ended: failed after a warning when no decoder can
    // stand there.
    Result Place(uint64_t bit) {
        Interaction& interaction = usual.User();
        placedDecoder.reset();
        placedSource.reset(new (std::nothrow) SegmentByteSource(place, bit));
        if (!placedSource || !placedSource->Ready()) {
            interaction.ShowWarning({.id = MessageId::ArchiveOpenFailed,
                                     .archive = place.archivePath,
                                     .error = placedSource ? placedSource->openError : ENOMEM});
            return Result::failed;
        }
        placedDecoder.reset(new (std::nothrow)
                                StreamDecoder(*placedSource, place.fullUpdate, place.largeMode));
        if (!placedDecoder || !placedDecoder->Ready()) {
            const int64_t tables = StreamDecoder::TableBytes(place.largeMode);
            interaction.ShowWarning({.id = MessageId::DecodeMemoryFailed, .numbers = {tables}});
            return Result::failed;
        }
        usual.DecodeWith(*placedDecoder);
        return Result::done;
    }

    // Runs of consecutive segments, each within runBytes unless a single
    // segment is larger; a segment beyond the budget has none.
    void PlanRuns() {
        for (int k = 0; k < static_cast<int>(segments.size()); ++k) {
            Segment& segment = segments[static_cast<size_t>(k)];
            if (segment.length > budget) continue;
            const bool joins = !runs.empty() && runs.back()->endSegment == k &&
                               runs.back()->length + segment.length <= runBytes;
            if (!joins) {
                runs.push_back(std::make_unique<Run>());
                runs.back()->firstSegment = k;
            }
            Run& run = *runs.back();
            segment.run = static_cast<int>(runs.size()) - 1;
            segment.offset = run.length;
            run.length += segment.length;
            run.endSegment = k + 1;
        }
        // In entry order where the walk waits for the bytes. Where it takes
        // only the CRCs, an area comes back as soon as its run is done, and
        // the runs with the most bits, the longest to decode, go first, so
        // that the last ones to end are short.
        order.resize(runs.size());
        for (size_t i = 0; i < runs.size(); ++i) order[i] = static_cast<int>(i);
        if (!takesBytes) {
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return RunBits(a) > RunBits(b); });
        }
        spares.reserve(runs.size());
        for (auto& run : runs) {
            run->crcs.reserve(
                static_cast<size_t>(segments[static_cast<size_t>(run->endSegment - 1)].end -
                                    segments[static_cast<size_t>(run->firstSegment)].first));
        }
    }

    // The stream bits of a run: from its first segment's start to the start
    // of the segment after it, or to the stream's end.
    uint64_t RunBits(int index) const {
        const Run& run = *runs[static_cast<size_t>(index)];
        const uint64_t end = run.endSegment < static_cast<int>(segments.size())
                                 ? segments[static_cast<size_t>(run.endSegment)].startBit
                                 : static_cast<uint64_t>(place.length) * 8;
        return end - segments[static_cast<size_t>(run.firstSegment)].startBit;
    }

    // Hands the workers the runs that fit the budget beside those in hand,
    // each in the area of one handed on before where one holds it: fresh
    // memory costs a page fault every 4 KiB. With the mutex held.
    void Schedule() {
        bool more = false;
        while (scheduled < static_cast<int>(runs.size())) {
            Run& run = *runs[static_cast<size_t>(order[static_cast<size_t>(scheduled)])];
            if (inHand > 0 && inHand + run.length > budget) break;
            // Two for each worker keep it busy; more would only take memory.
            if (scheduled - released >= 2 * workerCount) break;
            if (!TakeSpare(run)) {
                // The spares give way, so that all areas stay within the budget.
                while (!spares.empty() && inHand + spareBytes + run.length > budget) {
                    spareBytes -= spares.back().capacity;
                    std::free(spares.back().data);
                    spares.pop_back();
                }
                run.data.Adopt(AllocateArea(run.length));
                if (!run.data.Data()) {
                    if (inHand > 0) break;  // memory comes back with the runs in hand
                    // Without the memory even alone, its segments go the usual way.
                    for (int k = run.firstSegment; k < run.endSegment; ++k) {
                        segments[static_cast<size_t>(k)].run = -1;
                    }
                    run.done = true;
                    ++scheduled;
                    ++released;
                    more = true;
                    continue;
                }
                run.capacity = run.length;
            }
            inHand += run.capacity;
            run.holdsArea = true;
            ++scheduled;
            more = true;
        }
        if (more) wake.notify_all();
    }

    bool TakeSpare(Run& run) {
        for (size_t i = 0; i < spares.size(); ++i) {
            if (spares[i].capacity >= run.length) {
                run.data.Adopt(spares[i].data);
                run.capacity = spares[i].capacity;
                spareBytes -= run.capacity;
                spares.erase(spares.begin() + static_cast<long>(i));
                return true;
            }
        }
        return false;
    }

    void Release(Run& run) {
        std::lock_guard<std::mutex> lock(mutex);
        ReturnArea(run);
    }

    // With the mutex held: the run's area goes to the spares, once.
    void ReturnArea(Run& run) {
        if (!run.holdsArea) return;
        run.holdsArea = false;
        ++released;
        inHand -= run.capacity;
        spares.push_back({run.data.Detach(), run.capacity});  // room reserved
        spareBytes += run.capacity;
        Schedule();
    }

    Run& WaitFor(int index) {
        Run& run = *runs[static_cast<size_t>(index)];
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return run.done; });
        return run;
    }

    void Work() {
        for (;;) {
            Run* run = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || taken < scheduled; });
                if (stopping) return;
                run = runs[static_cast<size_t>(order[static_cast<size_t>(taken++)])].get();
            }
            if (run->data.Data() || run->length == 0) Decode(*run);
            {
                std::lock_guard<std::mutex> lock(mutex);
                run->done = true;
                // Nothing reads the bytes but the CRCs, which are done.
                if (!takesBytes) ReturnArea(*run);
            }
            finished.notify_all();
        }
    }

    // The run's segments one after the other, with the walk's targets, so
    // that damage ends a call exactly where it ends the walk's step.
    void Decode(Run& run) {
        const Segment& head = segments[static_cast<size_t>(run.firstSegment)];
        SegmentByteSource source(place, head.startBit);
        if (!source.Ready()) {
            run.unusable = true;
            return;
        }
        StreamDecoder decoder(source, place.fullUpdate, place.largeMode);
        if (!decoder.Ready()) {
            run.unusable = true;
            return;
        }
        for (int k = run.firstSegment; k < run.endSegment; ++k) {
            const Segment& segment = segments[static_cast<size_t>(k)];
            decoder.Reset(run.data.Data() + segment.offset, static_cast<int32_t>(segment.length));
            for (int64_t pos = 0; pos < segment.length;) {
                if (Stopping()) return;
                pos = std::min(pos + step, segment.length);
                const DecodeStatus status = decoder.DecodeUntil(static_cast<int32_t>(pos));
                if (status != DecodeStatus::Ok) {
                    run.failedSegment = k;
                    run.failedAt = static_cast<int32_t>(pos);
                    run.status = status;
                    return;
                }
            }
            // The checks of its entries here too, beside the other workers.
            const uint8_t* data = run.data.Data() + segment.offset;
            for (int32_t i = segment.first; i < segment.end; ++i) {
                run.crcs.push_back(Crc32(data, static_cast<size_t>(entries.sizes[i])));
                data += entries.sizes[i];
            }
        }
    }

    bool Stopping() {
        std::lock_guard<std::mutex> lock(mutex);
        return stopping;
    }

    const StreamPlace& place;
    const ArchiveDirectory& entries;
    const int64_t step;
    std::vector<Segment> segments;
    UsualDecoding& usual;
    const int64_t budget;
    const int workerCount;
    const int64_t runBytes;
    const bool takesBytes;  // whether the walk hands the consumer the bytes
    std::vector<std::unique_ptr<Run>> runs;
    std::vector<int> order;  // of the runs, as they are scheduled
    int walked = 0;          // segments the walk is through
    // The decoder of a segment left to the usual decoding, and its source.
    std::unique_ptr<SegmentByteSource> placedSource;
    std::unique_ptr<StreamDecoder> placedDecoder;

    // Guarded by mutex, as all below: the areas of runs handed on, kept for
    // the next ones; the bytes of the runs in hand and of the spares.
    struct Spare {
        uint8_t* data;
        int64_t capacity;
    };
    std::mutex mutex;
    std::vector<Spare> spares;
    int released = 0;  // runs handed on, or left to the usual way
    int64_t inHand = 0;
    int64_t spareBytes = 0;

    // What is scheduled, taken and done.
    std::condition_variable wake;      // for the workers
    std::condition_variable finished;  // for the walk
    int scheduled = 0;
    int taken = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

}  // namespace

ParallelSegments::ParallelSegments(int workers, int64_t budget)
    : workers(std::max(workers, 1)), budget(budget) {}

std::unique_ptr<SegmentWork> ParallelSegments::Take(const StreamPlace& place,
                                                    const ArchiveDirectory& entries,
                                                    const std::vector<uint64_t>& segmentStarts,
                                                    int64_t totalSize, UsualDecoding& usual) {
    // The index must fit the segments the directory cuts and lie within the
    // stream, in order; otherwise the segments are decoded one at a time, as
    // they are without the memory for the plan.
    try {
        return Plan(place, entries, segmentStarts, totalSize, usual);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<SegmentWork> ParallelSegments::Plan(const StreamPlace& place,
                                                    const ArchiveDirectory& entries,
                                                    const std::vector<uint64_t>& segmentStarts,
                                                    int64_t totalSize, UsualDecoding& usual) {
    std::vector<Segment> segments;
    const uint64_t streamBits = static_cast<uint64_t>(place.length) * 8;
    uint64_t lastBit = HeaderBits(place.largeMode);
    for (int32_t first = 0; first < entries.fileCount;) {
        const size_t k = segments.size();
        if (k == segmentStarts.size()) return nullptr;
        const uint64_t bit = segmentStarts[k];
        if (bit < lastBit || bit > streamBits) return nullptr;
        lastBit = bit;
        Segment segment;
        segment.first = first;
        segment.end = SegmentEnd(entries.sizes, entries.fileCount, first, entries.largestSize);
        segment.length = SegmentBytes(entries.sizes, first, segment.end);
        segment.startBit = bit;
        segments.push_back(segment);
        first = segment.end;
    }
    if (segments.size() != segmentStarts.size()) return nullptr;
    // No segment is larger than the largest file: where one is larger than
    // the budget, the reader's window holds it, and the runs get the rest.
    const int64_t inHand =
        entries.largestSize <= budget ? budget : std::max(budget - place.readerWindow, budget / 2);
    return std::make_unique<AheadWork>(place, entries, totalSize, std::move(segments), usual,
                                       workers, inHand);
}
