#pragma once
// The ordering used for character boxes and lines: a gap-sequence exchange sort whose
// placement of equal keys is part of the reading order.

#include <cstddef>
#include <utility>
#include <vector>

namespace pell {

// Sorts by ascending key(element). For gap = n / 2 down to 1, for every i, compares
// j = i + gap, i + gap - 1, …, i with j - gap (while j < n and j - gap >= 0) and swaps
// when key(j) < key(j - gap). Not stable.
template <typename T, typename Key>
void GapSort(std::vector<T>& items, Key key)
{
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(items.size());
    for (std::ptrdiff_t gap = static_cast<std::ptrdiff_t>(n * 0.5); gap >= 1; --gap) {
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            for (std::ptrdiff_t j = i + gap; j >= i; --j) {
                if (j >= n || j - gap < 0)
                    break;
                if (key(items[j]) < key(items[j - gap]))
                    std::swap(items[j], items[j - gap]);
            }
        }
    }
}

}  // namespace pell
