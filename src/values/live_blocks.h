// The tagged allocator's blocks, as the heap audit and the memory reports see them.
#pragma once

#include <array>

#include "values/md.h"

namespace varlo {

// What a block's header says at one moment.
struct live_block_t {
    void* address;
    size_t size;
    uint32_t id;  // counts allocations and reallocations
    int tag;
    const char* description;

    int tag_class() const { return tag & 0xF00; }
    int kind() const { return tag & 0xFF; }
};

live_block_t describe_block(const void* block);

// Null at the end of the list.
void* newest_block();
void* older_block(const void* block);

// Newest first. A visit may allocate, and may free or resize any block but the one that it is
// given. What it allocates or resizes is not visited.
template <class Visit>
void for_each_block(Visit visit) {
    for (void* block = newest_block(); block; block = older_block(block)) {
        visit(describe_block(block));
    }
}

// Gives report() each side, "left" or "right", whose guard has been overwritten.
void check_guards(const void* block, void (*report)(const char* side, const live_block_t& block));
// The address by which a damaged block is reported.
uintptr_t header_address(const live_block_t& block);

inline constexpr int NUM_TOTALS = 130;

// A block counts twice: under its kind, and under its class, from 1 to 5.
struct block_totals_t {
    std::array<int64_t, NUM_TOTALS> totals{};  // bytes
    std::array<int64_t, NUM_TOTALS> blocks{};

    int64_t bytes_of(Tag tag) const { return totals[tag & 0xFF]; }
    int64_t blocks_of(Tag tag) const { return blocks[tag & 0xFF]; }
};

// This walks the heap, which spares every allocation the counting.
block_totals_t count_blocks();

}  // namespace varlo
