/*
 * Keeps short-lived texts in an arena, each behind a small header with its capacity and a length
 * up to which it surely has no terminator. Joining reuses the first text's spare room where it
 * can, and the release at the end drops whatever is left.
 */
#include "compiler/scratchpad.h"

#include <cstring>

#include "compiler/arena.h"

namespace varlo {
namespace {

// Stands before each text. With it, joining a long run of literals takes linear time.
struct scratch_header_t {
    uint32_t capacity;
    uint32_t known_length;  // the text has no terminator before this
};

arena_t pad{"scratchpad"};

scratch_header_t& header_of(char* text) {
    return reinterpret_cast<scratch_header_t*>(text)[-1];
}

size_t length_of(char* text) {
    const size_t known = header_of(text).known_length;
    return known + std::strlen(text + known);
}

}  // namespace

char* scratch_alloc(size_t size) {
    auto* header = new (pad.allocate(sizeof(scratch_header_t) + size))
        scratch_header_t{static_cast<uint32_t>(size), 0};
    return reinterpret_cast<char*>(header + 1);
}

char* scratch_copy(std::string_view text) {
    char* copy = scratch_alloc(text.size() + 1);
    *std::copy(text.begin(), text.end(), copy) = '\0';
    return copy;
}

char* scratch_join(char* first, char* second) {
    const size_t first_length = length_of(first);
    const size_t second_length = length_of(second);
    const size_t length = first_length + second_length;
    char* joined = first;
    // The capacity counts the terminator, so an equal length does not fit. Joining "ab" and "cd",
    // 3 bytes each, gives length 4 and a new text of 9 bytes, which later joins can fill up to 8
    // characters.
    if (length >= header_of(first).capacity) {
        joined = scratch_alloc(2 * length + 1);
        std::memcpy(joined, first, first_length);
    }
    std::memcpy(joined + first_length, second, second_length + 1);
    header_of(joined).known_length = length;
    scratch_free(second);
    return joined;
}

void scratch_free(char* text) {
    pad.give_back(&header_of(text), sizeof(scratch_header_t) + header_of(text).capacity);
}

void scratch_destroy() {
    pad.release();
}

}  // namespace varlo
