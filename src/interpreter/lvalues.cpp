/*
 * Makes targets for assignments to a part of a container, and stores into them. An index operator
 * leaves an lvalue on the stack that points either at the element's own cell or, for a byte of a
 * string or buffer, at one shared cell. A range is kept in one shared record, with a shared cell
 * to mark it. assign_partial_target() then chooses the way to store by the type of the cell
 * pointed at. As there is one byte cell and one range record, a target must be used before the
 * next of its kind is made.
 */
#include "interpreter/lvalues.h"

#include <algorithm>

#include "interpreter/operators.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/mapping.h"
#include "values/stack.h"

namespace varlo {
namespace {

// The subtypes of global_lvalue_byte.
constexpr uint16_t BYTE_OF_STRING = 0;
constexpr uint16_t BYTE_OF_BUFFER = 1;

// The range can end before it begins. What lies between is then in both the head and the tail.
struct lvalue_range {
    int ind1;
    int ind2;  // one past the end
    int size;  // of the whole sequence
    // The variable's own cell, where a spliced result is put. No reference is held.
    svalue_t* owner;

    // False for every count if the range ends before it begins, as the difference is then
    // negative. Such a range is always spliced.
    bool has_room_for_exactly(int count) const { return ind2 - ind1 == count; }
    // With size 5, ind1 1, ind2 3 and four new items the result is 1 + 4 + 2 = 7. With ind1 3,
    // ind2 1 and none it is 3 + 0 + 4 = 7, as items 1 and 2 appear twice. The sum is made in 64
    // bits so that it cannot overflow before it is tested.
    int64_t size_with(int count) const { return int64_t{ind1} + count + (size - ind2); }
};

svalue_t global_lvalue_byte = {T_LVALUE_BYTE, 0, {}};
svalue_t global_lvalue_range_sv = {T_LVALUE_RANGE, 0, {}};
lvalue_range global_lvalue_range;

svalue_t* byte_target(uint16_t subtype, void* byte) {
    // Lets store_byte() tell the two apart later, when it has only the address of the byte.
    global_lvalue_byte.subtype = subtype;
    global_lvalue_byte.u.lvalue_byte = static_cast<unsigned char*>(byte);
    return &global_lvalue_byte;
}

svalue_t* element_target(svalue_t* container, bool is_variable, svalue_t* index, bool reversed) {
    // Any type can be a key, so this comes before the test for an int. A mapping indexed from the
    // end goes on and fails in the switch.
    if (container->type == T_MAPPING && !reversed)
        return find_for_insert(container->u.map, index, false);
    if (index->type != T_NUMBER) error("Illegal type of index\n");

    const int size = sequence_size(*container);
    const int64_t position = position_in(size, index->u.number, reversed);
    // Stricter than reading: the place behind the last byte can be read but not assigned.
    const bool is_inside = position >= 0 && position < size;
    switch (container->type) {
        case T_STRING:
            // Unlinking may give the cell another string, so there has to be a variable that keeps
            // the result.
            if (!is_variable) error("Illegal to make char lvalue from assigned string\n");
            if (!is_inside) error("Index out of bounds in string index lvalue.\n");
            // The string may be shared, so the address must be taken in the one that unlinking
            // returns.
            return byte_target(BYTE_OF_STRING, unlink_string_svalue(container) + position);
        case T_ARRAY:
            if (!is_inside) error("Array index out of bounds%s\n", is_variable ? "" : ".");
            return &container->u.arr->item[position];
        case T_BUFFER:
            if (!is_inside) error("Buffer index out of bounds.\n");
            return byte_target(BYTE_OF_BUFFER, &container->u.buf->item[position]);
        default: cannot_index(*container);
    }
}

// Fills a new sequence with the head of the old one, the new items and the tail.
template <class Item, class Copy>
void splice(const lvalue_range& range, const Item* old, std::span<const Item> items, Item* to,
            Copy copy) {
    // Each step returns the place where the next one goes on. The copy function makes new
    // references for array items and passes bytes through as they are.
    to = std::transform(old, old + range.ind1, to, copy);
    to = std::transform(items.begin(), items.end(), to, copy);
    std::transform(old + range.ind2, old + range.size, to, copy);
}

void assign_string_range(const lvalue_range& range, const svalue_t& value) {
    if (value.type != T_STRING) error("Illegal rhs to string range lvalue.\n");
    const std::span<const char> text = svalue_text(value);
    const int count = static_cast<int>(text.size());
    if (range.has_room_for_exactly(count)) {
        // Unlinked first, so that others who hold the same string do not see the change.
        std::ranges::copy(text, unlink_string_svalue(range.owner) + range.ind1);
        return;
    }
    const int64_t length = range.size_with(count);
    // A result no longer than the old string needs no test.
    if (length > range.size) check_string_length(length);
    char* const spliced = int_new_string(length, "string range");
    splice(range, range.owner->u.string, text, spliced, std::identity{});
    const svalue_t result = malloced_string_cell(spliced);
    // Releases the old string, which the splice above still reads.
    overwrite_cell(range.owner, &result);
}

void assign_array_range(const lvalue_range& range, const svalue_t& value) {
    if (value.type != T_ARRAY) error("Illegal rhs to array range lvalue\n");
    array_t* const old = range.owner->u.arr;
    const array_t* const items = value.u.arr;
    // With an equal count the array itself is changed, and everyone who holds it sees that. With
    // another count the variable gets a new array, and other holders keep the old one.
    if (range.has_room_for_exactly(items->size)) {
        for (int i = 0; i < items->size; ++i) {
            // Copied before the old item is released, because both may be the same item when an
            // array is assigned to a range of itself.
            const svalue_t item = copy_of(items->item[i]);
            overwrite_cell(&old->item[range.ind1 + i], &item);
        }
        return;
    }
    const svalue_t result = array_cell(allocate_empty_array(range.size_with(items->size)));
    splice<svalue_t>(range, old->item, items->items(), result.u.arr->item, copy_of);
    overwrite_cell(range.owner, &result);
}

void assign_buffer_range(const lvalue_range& range, const svalue_t& value) {
    if (value.type != T_BUFFER) error("Illegal rhs to buffer range lvalue.\n");
    buffer_t* const old = range.owner->u.buf;
    const buffer_t* const bytes = value.u.buf;
    if (range.has_room_for_exactly(bytes->size)) {
        // The source may be the same buffer, so the bytes can overlap.
        std::memmove(old->item + range.ind1, bytes->item, bytes->size);
        return;
    }
    const svalue_t result = buffer_cell(allocate_buffer(range.size_with(bytes->size)));
    splice<unsigned char>(range, old->item, {bytes->item, bytes->item + bytes->size},
                          result.u.buf->item, std::identity{});
    overwrite_cell(range.owner, &result);
}

void assign_lvalue_range(const svalue_t& value) {
    switch (global_lvalue_range.owner->type) {
        case T_STRING: return assign_string_range(global_lvalue_range, value);
        case T_ARRAY: return assign_array_range(global_lvalue_range, value);
        // Only buffers are left, because push_lvalue_range() admits nothing but the types that
        // have a sequence size.
        default: return assign_buffer_range(global_lvalue_range, value);
    }
}

}  // namespace

void push_indexed_lvalue(bool reversed) {
    const bool is_variable = sp->type == T_LVALUE;
    svalue_t* const target =
        element_target(is_variable ? sp->u.lvalue : sp, is_variable, sp - 1, reversed);
    // Without a variable the stack may hold the only reference to the container. It moves to
    // lvalue_container, so that the target outlives the stack cell.
    if (!is_variable) overwrite_cell(&lvalue_container, sp);
    // The index is released only after the lookup has used it, and its cell then takes the lvalue.
    release_cell(--sp);
    set_lvalue(sp, target);
}

void push_lvalue_range(int code) {
    // A plain value on the stack is refused in the same way as a type without a size.
    const int size = sp->type == T_LVALUE ? sequence_size(*sp->u.lvalue) : -1;
    if (size < 0) error("Range lvalue on illegal type\n");

    if (sp[-1].type != T_NUMBER) error("Illegal 2nd index type to range lvalue\n");
    // Turned into one past the end, so with size 5 the range 1 to 3 becomes 1 and 4. An end of -1
    // becomes 0, which with a start of 0 inserts at the front, and 5 to 4 becomes 5 and 5, which
    // appends.
    const int64_t end = position_in(size, sp[-1].u.number, code & RANGE_END_REVERSED) + 1;
    if (end < 0 || end > size) {
        error("The 2nd index to range lvalue must be >= -1 and < sizeof(indexed value)\n");
    }
    if (sp[-2].type != T_NUMBER) error("Illegal 1st index type to range lvalue\n");
    const int64_t start = position_in(size, sp[-2].u.number, code & RANGE_START_REVERSED);
    if (start < 0 || start > size) {
        error("The 1st index to range lvalue must be >= 0 and <= sizeof(indexed value)\n");
    }
    global_lvalue_range = {static_cast<int>(start), static_cast<int>(end), size, sp->u.lvalue};
    // Both bounds are numbers and the top cell is an lvalue, so none of them needs a release.
    sp -= 2;
    set_lvalue(sp, &global_lvalue_range_sv);
}

int store_byte(const svalue_t& target, int number) {
    // Only the low eight bits count: 300 is stored as 44, and 256 becomes 0, which a string
    // refuses. The result is the byte as stored, not the number given.
    const auto byte = static_cast<unsigned char>(number);
    if (byte == 0 && target.subtype == BYTE_OF_STRING) error("Strings cannot contain 0 bytes.\n");
    return *target.u.lvalue_byte = byte;
}

void assign_partial_target() {
    // The reference is to the cell that the lvalue points at, not to the one on the stack, so it
    // stays good when sp goes down. The assigned value is then on top and remains there.
    const svalue_t& target = *sp->u.lvalue;
    const svalue_t& value = *--sp;
    if (target.type == T_LVALUE_RANGE) return assign_lvalue_range(value);
    if (value.type != T_NUMBER) error("Illegal rhs to char lvalue\n");
    store_byte(target, value.u.number);
}

}  // namespace varlo
