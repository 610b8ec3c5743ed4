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

[[nodiscard]] void* smalloc_malloc(size_t size);
[[nodiscard]] void* smalloc_calloc(size_t count, size_t size);
[[nodiscard]] void* smalloc_realloc(void* block, size_t size);
void smalloc_free(void* block);

void show_mstats(outbuffer_t* out, const char* title);

}  // namespace varlo
