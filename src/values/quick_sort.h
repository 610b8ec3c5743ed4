// The driver's sort. It is not stable, and LPC code sees both the order that it leaves equal items
// in and the order of its comparisons, so no other algorithm can stand in for it.
#pragma once

#include <span>

namespace varlo {

// compare(a, b) is negative when a goes before b. It may raise: the items are all in the span
// whenever it runs.
template <class Item, class Compare>
void quickSort(std::span<Item> items, Compare compare);

}  // namespace varlo
