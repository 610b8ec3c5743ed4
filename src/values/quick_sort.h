// The driver's sort. It is not stable, and LPC code sees both the order that it leaves equal items
// in and the order of its comparisons, so no other algorithm can stand in for it.
#pragma once

#include <span>
#include <utility>

#include "values/growing_array.h"
#include "values/stack.h"

namespace varlo {

// Takes the middle item as the pivot, moves what goes before it to the front, and returns its
// place.
template <class Item, class Compare>
size_t partition_around_middle(std::span<Item> items, Compare& compare) {
    std::swap(items[0], items[(items.size() - 1) / 2]);
    size_t last = 0;
    for (size_t i = 1; i < items.size(); ++i) {
        if (compare(items[i], items[0]) < 0) std::swap(items[++last], items[i]);
    }
    std::swap(items[0], items[last]);
    return last;
}

// compare(a, b) is negative when a goes before b. It may raise: the items are all in the span
// whenever it runs. The sort itself never does.
template <class Item, class Compare>
void quickSort(std::span<Item> items, Compare compare) {
    // The left part always goes first, so a comparison can leave any number of right parts waiting.
    growing_array_t<std::span<Item>> waiting{TAG_TEMPORARY, "quickSort"};
    cleanup_t release{[&] { waiting.release(); }};
    push_into_headroom(error_handler_cell(release));

    while (items.size() > 1) {
        const size_t pivot = partition_around_middle(items, compare);
        if (items.size() - pivot > 2) waiting.push_back(items.subspan(pivot + 1));
        items = items.first(pivot);
        if (items.size() < 2 && !waiting.empty()) items = waiting.pop_back();
    }
    pop_stack();
}

}  // namespace varlo
