/*
 * Builds text in a private string that grows on demand. The appending functions reserve their
 * space through append_room(), which has outbuf_extend() clamp the request and enlarge the block,
 * then moves real_size and the NUL forward before the characters are written. Taking, pushing or
 * releasing the text resets the record, which can then be filled afresh.
 */
#include "values/outbuffer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "values/stack.h"

namespace varlo {
namespace {

// Enough for most short results, which then never move.
constexpr int MIN_CAPACITY = 47;
constexpr int SCRATCH_SIZE = 512;

// Lengthens the text by as many of count characters as fit, and returns them to be written.
std::span<char> append_room(outbuffer_t* out, size_t count) {
    if (!out) return {};
    const int room = outbuf_extend(out, count);
    char* start = out->buffer + out->real_size;
    out->real_size += room;
    start[room] = '\0';
    return {start, static_cast<size_t>(room)};
}

}  // namespace

int outbuf_extend(outbuffer_t* out, size_t count) {
    // The minimum is taken as size_t, so a huge count cannot wrap before it is narrowed. At
    // real_size 65530, a count of 10 gives 5.
    const int room = static_cast<int>(std::min<size_t>(count, MAX_OUTBUFFER_SIZE - out->real_size));
    const int needed = out->real_size + room;
    if (!out->buffer) {
        out->buffer = int_new_string(std::max(needed, MIN_CAPACITY), "outbuf_extend");
        out->buffer[0] = '\0';
    } else if (needed > static_cast<int>(string_header(out->buffer).size)) {
        // Doubling keeps repeated small appends from moving the block each time: 40 characters
        // plus 20 outgrow 47, and the capacity becomes 120.
        out->buffer = extend_string(out->buffer, std::min(2 * needed, MAX_OUTBUFFER_SIZE));
    }
    return room;
}

void outbuf_add(outbuffer_t* out, std::string_view text) {
    const std::span<char> room = append_room(out, text.size());
    text.copy(room.data(), room.size());
}

void outbuf_addchar(outbuffer_t* out, char c) {
    const std::span<char> room = append_room(out, 1);
    if (!room.empty()) room[0] = c;
}

void outbuf_add_repeated(outbuffer_t* out, char c, int count) {
    const std::span<char> room = append_room(out, std::max(count, 0));
    std::fill(room.begin(), room.end(), c);
}

void outbuf_addv(outbuffer_t* out, const char* format, ...) {
    if (!out) return;
    char scratch[SCRATCH_SIZE];
    va_list arguments;
    va_start(arguments, format);
    const size_t length = std::max(std::vsnprintf(scratch, sizeof scratch, format, arguments), 0);
    va_end(arguments);
    if (length < sizeof scratch) return outbuf_add(out, {scratch, length});

    // The first pass consumed the argument list, hence the second va_start. The extra byte given
    // to vsnprintf() is the NUL that append_room() has already placed.
    const std::span<char> room = append_room(out, length);
    va_start(arguments, format);
    std::vsnprintf(room.data(), room.size() + 1, format, arguments);
    va_end(arguments);
}

void outbuf_fix(outbuffer_t* out) {
    if (out && out->buffer) out->buffer = extend_string(out->buffer, out->real_size);
}

svalue_t outbuf_take(outbuffer_t* out) {
    if (!out || !out->buffer) return constant_string_cell("");
    outbuf_fix(out);
    // The cell takes over the block, so the record must forget it without freeing it.
    const svalue_t text = malloced_string_cell(out->buffer);
    *out = {};
    return text;
}

void outbuf_push(outbuffer_t* out) {
    push_refed(outbuf_take(out));
}

void outbuf_release(outbuffer_t* out) {
    if (out->buffer) free_malloced_string(out->buffer);
    *out = {};
}

}  // namespace varlo
