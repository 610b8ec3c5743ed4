// The cell operations of the hottest paths. They mean the same as those of values/lpc.h, but handle
// the common kinds in line.
//
// They read and write a cell as two words, its head and its payload. A processor stalls when it
// loads a word that it has just stored in smaller pieces, so nothing here stores less than a word.
#pragma once

#include <bit>
#include <cstring>

#include "values/object_record.h"

namespace varlo {

inline constexpr size_t CELL_HEAD_SIZE = sizeof(svalue_t::type) + sizeof(svalue_t::subtype);

// The counted records that need no more than their count kept.
inline constexpr uint16_t T_PLAIN_RECORD = T_REFED & ~T_OBJECT;

// Moves a value with its reference.
[[gnu::always_inline]] inline void move_cell(svalue_t* to, const svalue_t* from) {
    std::memcpy(to, from, CELL_HEAD_SIZE);
    std::memcpy(&to->u, &from->u, sizeof to->u);
}

[[gnu::always_inline]] inline void set_kind(svalue_t* cell, uint16_t type, uint16_t subtype = 0) {
    const uint16_t head[] = {type, subtype};
    std::memcpy(cell, head, CELL_HEAD_SIZE);
}

// Changes the number in a cell, and leaves its undefined mark as it is.
[[gnu::always_inline]] inline void change_number(svalue_t* cell, int number) {
    constexpr int shift = std::endian::native == std::endian::little ? 0 : 32;
    const uint64_t payload = uint64_t{static_cast<uint32_t>(number)} << shift;
    static_assert(sizeof payload == sizeof cell->u);
    std::memcpy(&cell->u, &payload, sizeof payload);
}

[[gnu::always_inline]] inline void set_number(svalue_t* cell, int number) {
    set_kind(cell, T_NUMBER);
    change_number(cell, number);
}

[[gnu::always_inline]] inline void set_undefined(svalue_t* cell) {
    set_kind(cell, T_NUMBER, T_UNDEFINED);
    change_number(cell, 0);
}

[[gnu::always_inline]] inline void set_real(svalue_t* cell, float real) {
    set_kind(cell, T_REAL);
    change_number(cell, std::bit_cast<int>(real));
}

[[gnu::always_inline]] inline void set_lvalue(svalue_t* cell, svalue_t* target) {
    set_kind(cell, T_LVALUE);
    cell->u.lvalue = target;
}

// Whether both cells are of one kind.
[[gnu::always_inline]] inline bool both_are(uint16_t type, const svalue_t& a, const svalue_t& b) {
    return (a.type | b.type) == type;
}

// As int_free_svalue().
[[gnu::always_inline]] inline void release_cell(svalue_t* cell) {
    if (cell->type & (T_NUMBER | T_REAL | T_LVALUE)) [[likely]]
        return;
    if (cell->type == T_STRING) {
        free_string_svalue(cell);
    } else if ((cell->type & T_PLAIN_RECORD) && cell->u.refed->ref > 1) {
        --cell->u.refed->ref;
    } else {
        free_held_svalue(cell, "release_cell");
    }
}

// Moves a value into a variable. What was there goes last, since the variable may live inside it.
[[gnu::always_inline]] inline void overwrite_cell(svalue_t* variable, const svalue_t* value) {
    if (is_scalar(*variable)) [[likely]]
        return move_cell(variable, value);
    svalue_t old;
    move_cell(&old, variable);
    move_cell(variable, value);
    release_cell(&old);
}

// Adds the reference of a cell that has just been duplicated. False, with nothing done, for an
// object.
[[gnu::always_inline]] inline bool count_duplicate(const svalue_t* cell) {
    if (is_scalar(*cell)) [[likely]]
        return true;
    if (cell->type == T_STRING) {
        if (cell->subtype & STRING_COUNTED) ref_string(cell->u.string);
        return true;
    }
    if (cell->type == T_OBJECT) return false;
    ++cell->u.refed->ref;
    return true;
}

// As assign_svalue_no_free().
[[gnu::always_inline]] inline void copy_cell(svalue_t* to, const svalue_t* from) {
    move_cell(to, from);
    if (!count_duplicate(from)) copy_held_svalue(to, from);
}

// Lets go of a destructed object, as every variable does the first time that it is read.
inline void drop_destructed_object(svalue_t* variable) {
    if (holds_destructed_object(*variable)) [[unlikely]]
        assign_svalue(variable, &const0u);
}

// Copies the value of a variable, an element or a member.
[[gnu::always_inline]] inline void read_variable(svalue_t* to, svalue_t* variable) {
    move_cell(to, variable);
    if (count_duplicate(variable)) return;
    drop_destructed_object(variable);
    assign_svalue_no_free(to, variable);
}

}  // namespace varlo
