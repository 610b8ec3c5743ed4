// The block allocator under the tagged one: free lists for small blocks, a best-fit tree for large
// ones, and what happens when the system has no more to give.
#pragma once

#include <cstddef>

namespace varlo {

struct outbuffer_t;

// Given up when memory runs out, to buy the time for a slow shutdown.
inline void* reserved_area = nullptr;
// The minutes of a slow shutdown that the main loop has yet to start, or 0.
inline int slow_shut_down_to_do = 0;

// Under the sanitizer a freed block is not used again until this much has been freed after it, so
// that a stale pointer still meets poison.
inline size_t quarantine_bytes = 8 << 20;

[[nodiscard]] void* smalloc_malloc(size_t size);
[[nodiscard]] void* smalloc_calloc(size_t count, size_t size);
// A block never shrinks. One that has to move gets room for half as much again.
[[nodiscard]] void* smalloc_realloc(void* block, size_t size);
void smalloc_free(void* block);

void show_mstats(outbuffer_t* out, const char* title);

}  // namespace varlo
