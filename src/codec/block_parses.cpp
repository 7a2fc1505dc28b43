/*
 * Keeps a small pool of slots through which the blocks of a segment pass, from free to waiting,
 * parsing, then parsed or failed, and back to free. The caller's thread reads blocks into free
 * slots in Fill, and worker threads running Work parse them. After Begin, the caller takes blocks
 * in order with Wait and gives each back with Done, and both calls also refill the free slots. One
 * mutex guards the slot states, and one condition variable announces their changes.
 */
#include <algorithm>
#include <new>

#include "codec/block_parses_internal.h"

BlockParses::BlockParses(bool fullUpdate, bool largeMode, int passes, int workerCount)
    : passes(passes) {
    // With 4 workers this asks for 5 slots, with 20 for 16. A failed allocation ends the loop, and
    // the slots already made are used.
    const int wanted = std::min(std::max(workerCount, 1) + 1, static_cast<int>(kMostBlocksInHand));
    for (int i = 0; i < wanted; ++i) {
        std::unique_ptr<Slot> slot(new (std::nothrow) Slot);
        if (slot == nullptr) break;
        slot->parse.reset(new (std::nothrow) CostParse(fullUpdate, largeMode));
        if (slot->parse == nullptr || !slot->parse->Ready()) break;
        slots.push_back(std::move(slot));
    }
    // The threads start last, because Work walks the slot list and the list must no longer grow.
    const int threads = std::min<int>(std::max(workerCount, 1), static_cast<int>(slots.size()));
    for (int i = 0; i < threads; ++i) workers.emplace_back(&BlockParses::Work, this);
}

BlockParses::~BlockParses() {
    {
        const std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers) worker.join();
}

void BlockParses::WatchStop(const std::atomic<bool>* flag) {
    stop = flag;
    for (const std::unique_ptr<Slot>& slot : slots) slot->parse->WatchStop(flag);
}

void BlockParses::Begin(SegmentSource& from, uint32_t bytes, uint32_t block) {
    std::unique_lock<std::mutex> hold(lock);
    // A parse of the last segment still under way finishes (or stops) first.
    changed.wait(hold, [&] {
        return std::none_of(slots.begin(), slots.end(), [](const std::unique_ptr<Slot>& slot) {
            return slot->state == SlotState::parsing;
        });
    });
    // Results nobody collected are dropped here too. The wait above ensures that no worker still
    // reads a slot's bytes.
    for (const std::unique_ptr<Slot>& slot : slots) slot->state = SlotState::free;
    source = &from;
    size = bytes;
    blockBytes = std::max(block, uint32_t{1});
    nextRead = 0;
    readFailed = false;
    pricesFixed = false;
}

// Affects only blocks read after this call, since Fill sets a slot's priced flag on reading. Begin
// clears the prices, so each segment needs its own call.
void BlockParses::FixPrices(const SymbolPrices& prices, uint32_t first) {
    fixedPrices = prices;
    pricesFixed = true;
    pricedFrom = first;
}

// Reads the next blocks into the free places, in order. False once a read
// failed.
bool BlockParses::Fill() {
    // Rounds up without overflow: 10 bytes in blocks of 4 give 9 / 4 + 1 = 3, the last block
    // holding 2 bytes.
    const uint32_t count = size == 0 ? 0 : (size - 1) / blockBytes + 1;
    for (const std::unique_ptr<Slot>& slot : slots) {
        if (readFailed || nextRead >= count) break;
        {
            const std::lock_guard<std::mutex> hold(lock);
            // Workers ignore a free slot, so its buffer can be filled below without the lock.
            if (slot->state != SlotState::free) continue;
        }
        const uint32_t first = nextRead * blockBytes;
        const uint32_t length = std::min(blockBytes, size - first);
        if (slot->capacity < length) {
            slot->capacity = 0;
            if (!slot->bytes.Allocate(length)) {
                // Short of memory the block goes unparsed (Wait says failed).
                ++nextRead;
                continue;
            }
            slot->capacity = length;
        }
        if (!source->Read(first, slot->bytes.Data(), length)) {
            readFailed = true;
            break;
        }
        {
            const std::lock_guard<std::mutex> hold(lock);
            slot->size = length;
            slot->index = nextRead;
            slot->priced = pricesFixed && nextRead >= pricedFrom;
            slot->state = SlotState::waiting;
        }
        ++nextRead;
        changed.notify_all();
    }
    return !readFailed;
}

BlockParses::State BlockParses::Wait(uint32_t index, const StepList** steps,
                                     const SymbolPrices** prices) {
    // Blocks read before a failure are still delivered: if block 5 fails, Wait(3) succeeds as
    // usual and Wait(5) reports readFailed.
    if (!Fill() && index >= nextRead) return State::readFailed;
    Slot* found = nullptr;
    for (const std::unique_ptr<Slot>& slot : slots) {
        const std::lock_guard<std::mutex> hold(lock);
        // A freed slot keeps its old index, so the index alone proves nothing.
        if (slot->state != SlotState::free && slot->index == index) found = slot.get();
    }
    if (found == nullptr) return State::failed;  // no place had the memory for it
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] {
        return found->state == SlotState::parsed || found->state == SlotState::failed;
    });
    *steps = &found->parse->Steps();
    *prices = &found->parse->Prices();
    if (found->state == SlotState::parsed) return State::parsed;
    return found->parse->Stopped() ? State::stopped : State::failed;
}

void BlockParses::Done(uint32_t index) {
    {
        const std::lock_guard<std::mutex> hold(lock);
        for (const std::unique_ptr<Slot>& slot : slots) {
            if (slot->state != SlotState::free && slot->index == index) {
                slot->state = SlotState::free;
            }
        }
    }
    // Called after the lock is released, as Fill takes it itself. A read failure is remembered and
    // reported by a later Wait.
    Fill();
}

// The waiting block of lowest index first: the encoder needs them in order.
void BlockParses::Work() {
    for (;;) {
        Slot* taken = nullptr;
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] {
                if (stopping) return true;
                for (const std::unique_ptr<Slot>& slot : slots) {
                    if (slot->state == SlotState::waiting &&
                        (taken == nullptr || slot->index < taken->index)) {
                        taken = slot.get();
                    }
                }
                return taken != nullptr;
            });
            if (stopping) return;
            // Claimed under the same lock that found it, so no two workers take one block.
            taken->state = SlotState::parsing;
        }
        // Runs unlocked so that blocks parse in parallel; Fill and Begin leave a parsing slot
        // alone.
        taken->parse->Start(taken->bytes.Data(), taken->size, passes,
                            taken->priced ? &fixedPrices : nullptr);
        const bool parsed = taken->parse->Advance(taken->size);
        {
            const std::lock_guard<std::mutex> hold(lock);
            taken->state = parsed ? SlotState::parsed : SlotState::failed;
        }
        // Workers and the caller wait on the same variable, so waking just one could miss the
        // caller.
        changed.notify_all();
    }
}
