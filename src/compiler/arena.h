// Memory that is handed out in small pieces during a compile, and given back all at once.
#pragma once

#include <algorithm>
#include <bit>
#include <utility>

#include "values/md.h"

namespace varlo {

class arena_t {
public:
    constexpr explicit arena_t(const char* description) : description_(description) {}

    // Aligned for a pointer, and not initialised.
    [[nodiscard]] void* allocate(size_t size) {
        size = rounded(size);
        if (size > static_cast<size_t>(limit_ - next_)) add_chunk(size);
        return std::exchange(next_, next_ + size);
    }

    // Only the newest piece can be used again. Any other stays until release().
    void give_back(void* piece, size_t size) {
        if (static_cast<char*>(piece) + rounded(size) == next_) next_ = static_cast<char*>(piece);
    }

    void release() {
        while (newest_) debugfree(std::exchange(newest_, newest_->older));
        next_ = limit_ = nullptr;
    }

private:
    struct chunk_t {
        chunk_t* older;
    };
    static constexpr size_t CHUNK_SIZE = 4096;

    static constexpr size_t rounded(size_t size) {
        return (size + alignof(void*) - 1) & ~(alignof(void*) - 1);
    }

    void add_chunk(size_t needed) {
        // A piece that is given back and asked for a little larger, over and over, fits again.
        const size_t size = std::max(std::bit_ceil(needed), CHUNK_SIZE);
        chunk_t* chunk = allocate_record<chunk_t>(TAG_COMPILER, description_, size);
        chunk->older = std::exchange(newest_, chunk);
        next_ = reinterpret_cast<char*>(chunk + 1);
        limit_ = next_ + size;
    }

    chunk_t* newest_ = nullptr;
    char* next_ = nullptr;
    char* limit_ = nullptr;
    const char* description_;
};

}  // namespace varlo
