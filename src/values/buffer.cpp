/*
 * Creates counted byte records of a fixed size and copies bytes in and out of them within checked
 * bounds. A request for size 0 gives the one static record, whose count moves like the others' but
 * never leads to debugfree().
 */
#include "values/buffer.h"

#include <algorithm>

#include "base/errors.h"
#include "values/md.h"

namespace varlo {

buffer_t null_buf;

buffer_t* null_buffer() {
    ++null_buf.ref;
    return &null_buf;
}

buffer_t* allocate_buffer(int64_t size) {
    if (size < 0 || size > max_buffer_size) error("Illegal buffer size.\n");
    if (size == 0) return null_buffer();
    auto* buffer = allocate_record<buffer_t>(TAG_BUFFER, "allocate_buffer", size);
    buffer->size = static_cast<int>(size);
    std::fill_n(buffer->item, size, 0);
    return buffer;
}

buffer_t* new_buffer_from(std::string_view bytes) {
    buffer_t* buffer = allocate_buffer(std::ssize(bytes));
    write_buffer(buffer, 0, bytes);
    return buffer;
}

void free_buffer(buffer_t* buffer) {
    if (--buffer->ref == 0 && buffer != &null_buf) debugfree(buffer);
}

bool write_buffer(buffer_t* buffer, int start, std::string_view bytes) {
    // In a buffer of 10 bytes, start -2 becomes 8: two bytes fit, three fail the test below since
    // 8 + 3 > 10.
    if (start < 0) start += buffer->size;
    if (start < 0 || start + std::ssize(bytes) > buffer->size) return false;
    // The bytes may be the buffer's own.
    std::char_traits<char>::move(reinterpret_cast<char*>(buffer->item) + start, bytes.data(),
                                 bytes.size());
    return true;
}

char* read_buffer(const buffer_t* buffer, int start, int length) {
    if (start < 0) start += buffer->size;
    if (length < 0 || start < 0 || start >= buffer->size) return nullptr;
    // Length 0 means up to the end, and substr() clips a length that runs past it.
    const std::string_view bytes =
        buffer->bytes().substr(start, length == 0 ? buffer->size : length);
    return new_string_from(bytes.substr(0, bytes.find('\0')), "read_buffer: str");
}

}  // namespace varlo
