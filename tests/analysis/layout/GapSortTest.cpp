/*
 * Checks that GapSort orders items by an integer key and, beyond that, where it leaves items with
 * equal keys. That placement differs from a stable sort, so swapping in std::stable_sort would
 * fail the table.
 */
#include "analysis/layout/GapSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace pell {
namespace {

// The id records the original position, which makes items with equal keys distinguishable.
struct Keyed {
    int key;
    int id;
    bool operator==(const Keyed&) const = default;
};

std::vector<int> IdsAfterSort(const std::vector<int>& keys)
{
    std::vector<Keyed> items;
    for (int i = 0; i < int(keys.size()); ++i)
        items.push_back({keys[i], i});
    GapSort(items, [](const Keyed& k) { return k.key; });
    std::vector<int> ids;
    for (const Keyed& k : items)
        ids.push_back(k.id);
    return ids;
}

TEST(GapSort, PlacesEqualKeysAsItsLoopLeavesThem)
{
    struct Case {
        std::vector<int> keys;
        std::vector<int> order;  // original positions after sorting
    };
    // In {0, 1, 0, 0} the zero from position 3 ends up ahead of the one from position 2.
    const Case cases[] = {
        {{}, {}},
        {{4}, {0}},
        {{7, 7, 7}, {0, 1, 2}},        // equal keys: unchanged
        {{3, 1, 1, 0}, {3, 2, 1, 0}},  // a stable sort would give 3, 1, 2, 0
        {{0, 1, 0, 0}, {0, 3, 2, 1}},
        {{9, 5, 7, 1}, {3, 1, 2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdsAfterSort(c.keys), c.order);
}

TEST(GapSort, AscendingForRandomLists)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        // Lists hold 0 to 59 keys below 25, so empty lists can occur and longer ones must contain
        // duplicates.
        std::vector<int> keys(rng() % 60);
        for (int& k : keys)
            k = int(rng() % 25);
        std::vector<int> sorted = keys;
        GapSort(sorted, [](int k) { return k; });
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
        EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), keys.begin()));
    }
}

}  // namespace
}  // namespace pell
