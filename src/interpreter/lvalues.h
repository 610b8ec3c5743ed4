// Places to assign to, and the assignments.
//
// An lvalue is a T_LVALUE cell that points at a variable, an element, a member or the value of a
// mapping's entry, and holds no reference. A character, a byte or a range is reached through one of
// two shared cells. That is sound because the value and all the indexes are computed first: from
// the first lvalue instruction to the one that assigns, no other code runs.
#pragma once

#include "interpreter/cells.h"

namespace varlo {

// Keeps alive the value that the pending lvalue points into, when no variable need hold it, as in
// make()->member = 1. Whoever uses the lvalue up releases it, and so does an error.
inline svalue_t lvalue_container = const0;

[[gnu::always_inline]] inline void release_lvalue_container() {
    if (lvalue_container.type == T_NUMBER) [[likely]]
        return;
    release_cell(&lvalue_container);
    set_number(&lvalue_container, 0);
}

// Whether a target is one of the two shared cells.
inline bool is_partial_target(const svalue_t& target) {
    return target.type & (T_LVALUE_BYTE | T_LVALUE_RANGE);
}

// lvalues.cpp

// Replace the index or the bounds, and the container or its lvalue above them, by an lvalue.
void push_indexed_lvalue(bool reversed);
void push_lvalue_range(int code);

// Writes the value below the lvalue on top into a character, a byte or a range, and pops the
// lvalue.
void assign_partial_target();
// Stores the low 8 bits through a T_LVALUE_BYTE cell, and returns them.
int store_byte(const svalue_t& target, int number);

// assignments.cpp. The evaluator has dealt with an int target, and an int operand that is not a
// divisor of 0.

// Steps the target of the lvalue on top by 1 or -1, and puts its new or old value in the lvalue's
// place.
void step_target(int step, bool yields_old_value);
// +=, -= and the others. They leave the target's new value, but for F_VOID_ADD_EQ.
void f_assign_operator(int opcode);

}  // namespace varlo
