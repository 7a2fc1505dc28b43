#include "archive/entry_order.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "archive/file_kind.h"

namespace {

// The entries of one class by kind, stem and name, and how far the turns
// have taken them.
struct ClassQueue {
    std::vector<size_t> order;
    size_t next = 0;
    int64_t total = 0;
    int64_t taken = 0;

    bool Done() const { return next == order.size(); }
};

ClassQueue SortedClass(const std::vector<OrderedEntry>& entries, bool compressed) {
    struct Key {
        std::string kind;
        std::string stem;
    };
    std::vector<Key> keys(entries.size());
    ClassQueue queue;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].compressed != compressed) continue;
        keys[i] = {NameKind(entries[i].name), NameStem(entries[i].name)};
        queue.order.push_back(i);
        queue.total += entries[i].size;
    }
    // Names are distinct, so the name settles every tie.
    std::sort(queue.order.begin(), queue.order.end(), [&](size_t a, size_t b) {
        return std::tie(keys[a].kind, keys[a].stem, entries[a].size, entries[a].name) <
               std::tie(keys[b].kind, keys[b].stem, entries[b].size, entries[b].name);
    });
    return queue;
}

// Moves the next run of the queue to the order: the files that fit in one
// segment of limit bytes, at least one.
void TakeRun(const std::vector<OrderedEntry>& entries, ClassQueue& queue, int64_t limit,
             std::vector<size_t>& order) {
    int64_t bytes = 0;
    do {
        const size_t i = queue.order[queue.next++];
        bytes += entries[i].size;
        order.push_back(i);
    } while (!queue.Done() && bytes + entries[queue.order[queue.next]].size <= limit);
    queue.taken += bytes;
}

}  // namespace

std::vector<size_t> CodingOrder(const std::vector<OrderedEntry>& entries) {
    int64_t limit = 0;
    for (const OrderedEntry& entry : entries) limit = std::max<int64_t>(limit, entry.size);
    ClassQueue plain = SortedClass(entries, false);
    ClassQueue compressed = SortedClass(entries, true);
    std::vector<size_t> order;
    order.reserve(entries.size());
    while (!plain.Done() || !compressed.Done()) {
        // The class that is behind its share of the bytes goes next; the
        // plain one on a tie, and so first.
        const bool plainNext =
            compressed.Done() ||
            (!plain.Done() && plain.taken * compressed.total <= compressed.taken * plain.total);
        TakeRun(entries, plainNext ? plain : compressed, limit, order);
    }
    return order;
}
