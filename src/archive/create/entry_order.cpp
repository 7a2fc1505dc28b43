/*
 * Sorts indexes and leaves the entries where they are: one pass appends the plain ones, a second
 * the compressed ones, so each index appears exactly once.
 */
#include "archive/create/entry_order.h"

#include <algorithm>
#include <tuple>

#include "archive/create/file_kind.h"

namespace {

// The entries of one class by kind, stem, size and name, appended to order.
void AppendSortedClass(const std::vector<OrderedEntry>& entries, bool compressed,
                       std::vector<size_t>& order) {
    struct Key {
        std::string kind;
        std::string stem;
    };
    // Indexed like entries, not like order; keys of the other class stay empty and are never
    // compared.
    std::vector<Key> keys(entries.size());
    // Sorting starts here, so the class appended earlier keeps its order.
    const size_t first = order.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].compressed != compressed) continue;
        keys[i] = {NameKind(entries[i].name), NameStem(entries[i].name)};
        order.push_back(i);
    }
    // Names are distinct, so the name settles every tie.
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(first), order.end(),
              [&](size_t a, size_t b) {
                  return std::tie(keys[a].kind, keys[a].stem, entries[a].size, entries[a].name) <
                         std::tie(keys[b].kind, keys[b].stem, entries[b].size, entries[b].name);
              });
}

}  // namespace

std::vector<size_t> CodingOrder(const std::vector<OrderedEntry>& entries) {
    std::vector<size_t> order;
    order.reserve(entries.size());
    AppendSortedClass(entries, false, order);
    AppendSortedClass(entries, true, order);
    return order;
}
