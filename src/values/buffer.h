// Byte buffers.
#pragma once

#include "values/lpc.h"

namespace varlo {

struct buffer_t {
    uint32_t ref = 1;
    uint32_t extra_ref = 0;
    int size = 0;
    unsigned char item[];

    std::string_view bytes() const {
        return {reinterpret_cast<const char*>(item), static_cast<size_t>(size)};
    }
};

// The empty buffer. It is handed out with a reference, and never freed.
extern buffer_t null_buf;
buffer_t* null_buffer();

// Filled with zeros, or with the bytes. Raises "Illegal buffer size." above the configured limit.
[[nodiscard]] buffer_t* allocate_buffer(int64_t size);
[[nodiscard]] buffer_t* new_buffer_from(std::string_view bytes);
void free_buffer(buffer_t* buffer);

// A negative start counts from the end. False, with nothing written, when the bytes do not fit.
bool write_buffer(buffer_t* buffer, int start, std::string_view bytes);
// A private string that ends at the first zero byte, or null when the range is outside the buffer.
[[nodiscard]] char* read_buffer(const buffer_t* buffer, int start, int length);

}  // namespace varlo
