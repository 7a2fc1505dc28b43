// The order in which creation stores the entries from level 1 on.
#include "archive/create/entry_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// CodingOrder gives indexes into the entries. Turning them into names shows an index left out or
// given twice as a difference in the list, and at() throws on one out of range.
std::vector<std::string> NamesInOrder(const std::vector<OrderedEntry>& entries) {
    std::vector<std::string> names;
    for (size_t i : CodingOrder(entries)) names.push_back(entries.at(i).name);
    return names;
}

TEST(EntryOrderTest, NamesInOrderOut) {
    struct Case {
        const char* what;
        std::vector<OrderedEntry> in;
        std::vector<std::string> out;
    } cases[] = {
        {"nothing", {}, {}},
        {"by kind, then stem, then size, then name; without regard to case",
         {{"t\\readme.TXT", 10},
          {"t\\b.c", 10},
          {"t\\sub\\copyright", 10},
          {"t\\copyright", 10},
          {"t\\sub\\readme.txt", 5},
          {"t\\a.c", 10},
          {"t\\.profile", 10},
          {"t\\Makefile", 10},
          {"t\\a.C", 3}},
         {"t\\.profile", "t\\copyright", "t\\sub\\copyright", "t\\Makefile", "t\\a.C", "t\\a.c",
          "t\\b.c", "t\\sub\\readme.txt", "t\\readme.TXT"}},
        {"files of one size side by side, so that copies of a file meet",
         {{"a\\changelog.gz", 700, true},
          {"b\\changelog.gz", 500, true},
          {"c\\changelog.gz", 700, true}},
         {"b\\changelog.gz", "a\\changelog.gz", "c\\changelog.gz"}},
        {"the plain files first, then the compressed ones, each class in its order",
         {{"t\\z1.gz", 100, true},
          {"t\\p2.txt", 100},
          {"t\\z2.dat", 100, true},
          {"t\\p1.txt", 30},
          {"t\\a.c", 100}},
         {"t\\a.c", "t\\p1.txt", "t\\p2.txt", "t\\z2.dat", "t\\z1.gz"}},
        {"only compressed files",
         {{"t\\b.png", 1, true}, {"t\\a.zip", 2, true}, {"t\\a.png", 3, true}},
         {"t\\a.png", "t\\b.png", "t\\a.zip"}},
        {"empty files",
         {{"t\\b", 0}, {"t\\a.gz", 0, true}, {"t\\a", 0}},
         {"t\\a", "t\\b", "t\\a.gz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.out, NamesInOrder(c.in));
    }
}

}  // namespace
