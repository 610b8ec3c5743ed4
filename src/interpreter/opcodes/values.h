// The instructions that push or read a value, as the evaluator runs them in line.
#pragma once

#include "interpreter/aggregates.h"
#include "interpreter/machine.h"
#include "interpreter/operators.h"

namespace varlo {

// What the cell held is not released, so it must be a fresh one. The reference taken here belongs
// to the cell.
[[gnu::always_inline]] inline void set_program_string(svalue_t* cell, int slot) {
    if (INTERNAL_CHECKS && slot >= current_prog->num_strings) {
        fatal("string %d out of range in F_STRING!\n", slot);
    }
    const char* const text = ref_string(current_prog->strings[slot]);
    set_kind(cell, T_STRING, STRING_SHARED);
    cell->u.string = text;
}

[[gnu::always_inline]] inline void do_number(machine_t& m, int number) {
    set_number(m.push(), number);
}

[[gnu::always_inline]] inline void do_real(machine_t& m, float real) {
    set_real(m.push(), real);
}

[[gnu::always_inline]] inline void do_string(machine_t& m, int slot) {
    set_program_string(m.push(), slot);
}

[[gnu::always_inline]] inline void do_variable(machine_t& m, svalue_t* variable) {
    read_variable(m.push(), variable);
}

// Passes the local's reference on instead of taking a second one. A scalar has none and may stay
// in the local; anything else must be wiped, or two cells would own one reference.
[[gnu::always_inline]] inline void do_transfer_local(machine_t& m) {
    svalue_t* const local = m.local(m.byte());
    drop_destructed_object(local);
    move_cell(m.push(), local);
    if (!is_scalar(*local)) set_undefined(local);
}

// One byte holds both the kind of push and its operand, in four ranges tested from the highest
// down: PUSH_NUMBER + 3 pushes 3. It does not test for room, so the caller must have done so.
[[gnu::always_inline]] inline void push_from_run(machine_t& m) {
    const int code = m.byte();
    svalue_t* const cell = ++m.sp;
    if (code >= PUSH_LOCAL) {
        read_variable(cell, m.local(code - PUSH_LOCAL));
    } else if (code >= PUSH_GLOBAL) {
        read_variable(cell, m.global(code - PUSH_GLOBAL));
    } else if (code >= PUSH_NUMBER) {
        set_number(cell, code - PUSH_NUMBER);
    } else {
        set_program_string(cell, code - PUSH_STRING);
    }
}

// A run has at least two pushes, and mostly no more.
[[gnu::always_inline]] inline void do_push_run(machine_t& m) {
    int count = m.byte();
    m.need_room(count);
    push_from_run(m);
    push_from_run(m);
    // A count of 5 makes two pushes above and three here.
    for (; count > 2; --count) push_from_run(m);
}

[[gnu::always_inline]] inline void do_expand_varargs(machine_t& m) {
    const svalue_t* const top = m.sp;
    m.delegate(f_expand_varargs, m.byte());
    // This counts the change in height: three cells in place of one add 2, and none in place of
    // one add -1.
    m.num_varargs += static_cast<int>(m.sp - top);
}

// The member of the instance on top that the operand names.
[[gnu::always_inline]] inline svalue_t* member_operand(machine_t& m) {
    const int member = m.byte();
    if (!has_member(*m.sp, member)) [[unlikely]]
        m.delegate(no_such_member);
    // The address lies inside the instance, so do_member() frees that only after reading, and
    // do_member_lvalue() hands it to lvalue_container.
    return &m.sp->u.arr->item[member];
}

[[gnu::always_inline]] inline void do_member(machine_t& m) {
    svalue_t* const member = member_operand(m);
    array_t* const instance = m.sp->u.arr;
    read_variable(m.sp, member);
    free_class(instance);
}

[[gnu::always_inline]] inline bool has_element(const svalue_t& container, const svalue_t& index) {
    // As unsigned, an index of -1 becomes 4294967295, so one comparison rejects negative indexes
    // as well as those past the end.
    return container.type == T_ARRAY && index.type == T_NUMBER &&
           static_cast<unsigned>(index.u.number) < static_cast<unsigned>(container.u.arr->size);
}

[[gnu::always_inline]] inline void do_index(machine_t& m) {
    if (!has_element(*m.sp, m.sp[-1])) return m.delegate(f_index);
    array_t* const array = m.sp->u.arr;
    --m.sp;
    // The element replaces its index. It is read before the array is freed, as the stack may hold
    // the last reference.
    read_variable(m.sp, &array->item[m.sp->u.number]);
    free_array(array);
}

}  // namespace varlo
