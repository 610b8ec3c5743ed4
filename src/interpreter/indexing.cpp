/*
 * Evaluates the reading of elements and ranges of strings, arrays, buffers and mappings. The
 * container is on top of the stack with its index or bounds beneath it, and the result ends up in
 * the lowest of these cells. Element reads pick a helper by the types of the container and the
 * index, and the helper takes the value out before it releases the container. Range reads turn the
 * bounds into positions, cut the top cell down to the slice and then move it over the bounds. An
 * index from either end goes through position_in(), so both directions share the code behind it.
 */
#include <algorithm>

#include "base/arithmetic.h"
#include "interpreter/cells.h"
#include "interpreter/operators.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/mapping.h"
#include "values/stack.h"

namespace varlo {
namespace {

// Replaces the container and its index by an element.
void yield_element(svalue_t* element) {
    svalue_t value;
    // The element may live in a container that only the stack still holds, so it is read before
    // anything is released.
    read_variable(&value, element);
    release_cell(sp--);
    release_cell(sp);
    move_cell(sp, &value);
}

// The place behind the last byte reads as 0.
void yield_byte(std::string_view bytes, bool reversed, const char* out_of_bounds) {
    const int size = static_cast<int>(bytes.size());
    const int64_t position = position_in(size, sp[-1].u.number, reversed);
    // For "abc" index 3 is allowed and gives 0, while 4 is an error.
    if (position < 0 || position > size) error("%s", out_of_bounds);
    // Taken before the release, since the bytes are a view into the container. The cast keeps a
    // byte such as 200 from turning negative.
    const int byte = position == size ? 0 : static_cast<unsigned char>(bytes[position]);
    release_cell(sp--);
    // The cell below holds the int index, so it can be overwritten without a release.
    set_number(sp, byte);
}

// The index is an int.
void index_sequence(bool reversed) {
    if (sp->type == T_STRING)
        return yield_byte(svalue_text(*sp), reversed, "String index out of bounds.\n");
    if (sp->type == T_BUFFER)
        return yield_byte(sp->u.buf->bytes(), reversed, "Buffer index out of bounds.\n");
    if (sp->type != T_ARRAY) cannot_index(*sp);

    array_t* const array = sp->u.arr;
    const int64_t position = position_in(array->size, sp[-1].u.number, reversed);
    if (position < 0 && !reversed) error("Array index must be positive or zero.\n");
    // Unlike a string or a buffer, an array has nothing to read at the place behind its last item.
    if (position < 0 || position >= array->size) error("Array index out of bounds.\n");
    yield_element(&array->item[position]);
}

void index_mapping() {
    const svalue_t* const value = find_in_mapping(sp->u.map, sp - 1);
    // A missing key is reported by the address of the shared const0u. The local copy is handed on
    // in its place, so that yield_element() never gets at the shared cell.
    svalue_t absent = const0u;
    yield_element(value == &const0u ? &absent : const_cast<svalue_t*>(value));
}

// Replaces the sequence on top by its elements from one position to another, both included.
void take_slice(int size, int64_t from, int64_t to) {
    // Bounds outside the sequence are cut off, not refused. With size 5, 3 to 9 gives first 3 and
    // count 2, and -2 to 1 gives first 0 and count 2. The end is not let below first, so 3 to 1
    // gives count 0 and not a negative one.
    const int first = static_cast<int>(std::clamp<int64_t>(from, 0, size));
    const int count = static_cast<int>(std::clamp<int64_t>(to + 1, first, size)) - first;
    if (sp->type == T_ARRAY) {
        // The last position is included here, so an empty slice is passed as a last one below the
        // first.
        sp->u.arr = slice_array(sp->u.arr, first, first + count - 1);
        return;
    }
    svalue_t slice = constant_string_cell("");
    if (sp->type == T_BUFFER) {
        slice = buffer_cell(count ? new_buffer_from(sp->u.buf->bytes().substr(first, count))
                                  : null_buffer());
    } else if (count > 0) {
        slice = malloced_string_cell(
            new_string_from(svalue_text(*sp).substr(first, count), "string range"));
    }
    // The old sequence is released only now, after the slice has been copied out of it.
    overwrite_cell(sp, &slice);
}

void check_range_start(const svalue_t& start) {
    if (start.type != T_NUMBER) error("Start of range [ .. ] interval must be a number.\n");
}

void drop_bounds(int count) {
    // The bounds have been found to be numbers by both callers, so they are overwritten without a
    // release.
    move_cell(sp - count, sp);
    sp -= count;
}

}  // namespace

int sequence_size(const svalue_t& value) {
    switch (value.type) {
        case T_STRING: return static_cast<int>(svalue_text(value).size());
        case T_ARRAY: return value.u.arr->size;
        case T_BUFFER: return value.u.buf->size;
        // Zero is the size of an empty sequence, so callers must test for a negative result.
        default: return -1;
    }
}

void cannot_index(const svalue_t& value) {
    if (is_zero(value)) error("Value being indexed is zero.\n");
    error("Cannot index value of type '%s'.\n", type_name(value.type));
}

void f_index() {
    // Comes before the test of the index, because an int is also a valid key of a mapping.
    if (sp->type == T_MAPPING) return index_mapping();
    if (sp[-1].type == T_NUMBER) return index_sequence(false);
    switch (sp->type) {
        case T_ARRAY: error("Array indexes must be integers.\n");
        case T_STRING: error("String indexes must be integers.\n");
        case T_BUFFER: error("Buffer indexes must be integers.\n");
        default: cannot_index(*sp);
    }
}

void f_rindex() {
    // A mapping gets no special treatment here, so even with an int index it ends in
    // cannot_index().
    if (sp[-1].type == T_NUMBER) return index_sequence(true);
    switch (sp->type) {
        case T_ARRAY: error("Indexing an array with an illegal type\n");
        case T_STRING: error("Indexing a string with an illegal type.\n");
        case T_BUFFER: error("Indexing a buffer with an illegal type.\n");
        default: cannot_index(*sp);
    }
}

void f_range(int code) {
    check_range_start(sp[-2]);
    if (sp[-1].type != T_NUMBER) error("End of range [ .. ] interval must be a number.\n");
    // All operands are tested before the stack is changed.
    const int size = sequence_size(*sp);
    if (size < 0) error("Cannot index type '%s' using [ .. ] operator.\n", type_name(sp->type));
    take_slice(size, position_in(size, sp[-2].u.number, code & RANGE_START_REVERSED),
               position_in(size, sp[-1].u.number, code & RANGE_END_REVERSED));
    drop_bounds(2);
}

void f_extract_range(int code) {
    check_range_start(sp[-1]);
    const int size = sequence_size(*sp);
    if (size < 0) error("Bad argument to [ .. ] range operator.\n");
    // The end is the last position. For an empty sequence that is -1, which take_slice() turns
    // into an empty slice.
    take_slice(size, position_in(size, sp[-1].u.number, code & RANGE_START_REVERSED), size - 1);
    drop_bounds(1);
}

}  // namespace varlo
