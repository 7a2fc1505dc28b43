// The cost parses of a segment too large to be parsed whole: cut into
// blocks of a fixed size, each parsed on its own from an empty history, on
// worker threads, while the encoder codes the blocks before it. The cut
// depends on the block size alone, so that the parses, and the stream, are
// the same for any number of workers. The encoder's thread reads each
// block from the segment's source before a worker takes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "codec/cost_parse_internal.h"
#include "codec/owned_array.h"
#include "codec/segment_source.h"

// The most blocks in hand at once: a block's parse begins only once the one
// this many before it is coded.
constexpr uint32_t kMostBlocksInHand = 16;

class BlockParses {
  public:
    // workers threads, and as many blocks in hand as there is memory for, at
    // most one more than the workers and kMostBlocksInHand.
    BlockParses(bool fullUpdate, bool largeMode, int passes, int workers);
    ~BlockParses();
    BlockParses(const BlockParses&) = delete;
    BlockParses& operator=(const BlockParses&) = delete;

    // False when not one block's parse could be allocated.
    bool Ready() const { return !slots.empty(); }
    void WatchStop(const std::atomic<bool>* flag);

    // A new segment of size bytes from source, in blocks of blockBytes;
    // what the last segment left is dropped.
    void Begin(SegmentSource& source, uint32_t size, uint32_t blockBytes);
    enum class State {
        parsed,
        failed,      // out of memory: the block's steps are of no use
        stopped,     // on the stop flag
        readFailed,  // the source could not give the block
    };
    // Waits for the parse of block index, the first not Done yet; meanwhile
    // the blocks after it are read and handed to the workers.
    State Wait(uint32_t index, const StepList** steps, const SymbolPrices** prices);
    // The block's steps are used: its place takes the next block.
    void Done(uint32_t index);
    // The blocks from index first on are priced by prices (the stream's
    // fixed codes); at most kMostBlocksInHand after the first not Done.
    void FixPrices(const SymbolPrices& prices, uint32_t first);

  private:
    enum class SlotState { free, waiting, parsing, parsed, failed };
    struct Slot {
        OwnedArray<uint8_t> bytes;
        uint32_t capacity = 0;
        uint32_t size = 0;
        uint32_t index = 0;
        std::unique_ptr<CostParse> parse;
        bool priced = false;  // by the fixed prices
        SlotState state = SlotState::free;
    };
    bool Fill();
    void Work();

    int passes;
    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    const std::atomic<bool>* stop = nullptr;

    SegmentSource* source = nullptr;
    uint32_t size = 0;
    uint32_t blockBytes = 1;
    uint32_t nextRead = 0;  // the first block not read yet
    SymbolPrices fixedPrices;
    bool pricesFixed = false;
    uint32_t pricedFrom = 0;
    bool readFailed = false;
};
