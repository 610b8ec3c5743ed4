// The driver's sort, on inputs that a recursive quicksort would need one native frame per item for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "values/quick_sort.h"

namespace {

using namespace varlo;

// How far below this function's frame the comparisons reach on the native stack.
template <class Compare>
uintptr_t deepest_comparison(std::vector<int>& items, Compare compare) {
    const char top = 0;
    uintptr_t lowest = reinterpret_cast<uintptr_t>(&top);
    quickSort(std::span(items), [&](int a, int b) {
        const char here = 0;
        lowest = std::min(lowest, reinterpret_cast<uintptr_t>(&here));
        return compare(a, b);
    });
    return reinterpret_cast<uintptr_t>(&top) - lowest;
}

TEST(QuickSort, NeedsNoDeeperStackForInputsThatSplitBadly) {
    const struct {
        const char* name;
        int (*compare)(int, int);
    } cases[] = {
        {"all equal", [](int, int) { return 0; }},
        {"always before", [](int, int) { return -1; }},
        {"by value", [](int a, int b) { return a - b; }},
    };
    for (const auto& [name, compare] : cases) {
        std::vector<int> items(3000, 5);
        EXPECT_LT(deepest_comparison(items, compare), 4096u) << name;
        EXPECT_EQ(items, std::vector<int>(3000, 5)) << name;
    }

    std::vector<int> numbers(3000);
    std::iota(numbers.rbegin(), numbers.rend(), 0);
    EXPECT_LT(deepest_comparison(numbers, [](int a, int b) { return a - b; }), 4096u);
    EXPECT_TRUE(std::ranges::is_sorted(numbers));
}

}  // namespace
