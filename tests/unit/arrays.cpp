// What LPC code cannot tell apart: whether an operation reuses a block or copies it.
#include <gtest/gtest.h>

#include <string>

#include "base/limits.h"
#include "values/array.h"
#include "values/md.h"
#include "values/outbuffer.h"

namespace {

using namespace varlo;

// The allocator's own count of new blocks, from its report.
uint64_t new_blocks_so_far() {
    outbuffer_t out;
    dump_malloc_data(&out);
    const std::string report(out.text());
    outbuf_release(&out);
    const std::string label = "#alloc calls:";
    return std::stoull(report.substr(report.find(label) + label.size()));
}

TEST(Arrays, AddingAnArrayToItselfGrowsItsOwnBlock) {
    max_array_size = 100;
    array_t* array = allocate_array(2);
    array->item[0] = number_cell(7);
    // The two operands hold the only references.
    ++array->ref;
    const uint64_t first = new_blocks_so_far();
    const uint64_t before = new_blocks_so_far();
    const uint64_t reading = before - first;
    array_t* sum = add_array(array, array);
    EXPECT_EQ(new_blocks_so_far() - before, reading);
    ASSERT_EQ(sum->size, 4);
    EXPECT_EQ(sum->ref, 1U);
    EXPECT_EQ(sum->item[2].u.number, 7);
    EXPECT_EQ(sum->item[3].u.number, 0);
    free_array(sum);
}

}  // namespace
