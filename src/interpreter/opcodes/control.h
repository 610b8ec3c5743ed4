// Branches and loops, as far as the evaluator runs them in line: over ints and over arrays.
#pragma once

#include "base/arithmetic.h"
#include "interpreter/control_flow.h"
#include "interpreter/machine.h"
#include "values/array.h"

namespace varlo {

[[gnu::always_inline]] inline void do_break_point(machine_t& m) {
    if (INTERNAL_CHECKS) m.delegate(break_point);
}

// For the instructions that a statement mostly ends with.
[[gnu::always_inline]] inline void end_statement(machine_t& m) {
    if (m.take_next(F_BREAK_POINT)) [[likely]]
        do_break_point(m);
}

// || jumps with a true value, and && with a false one.
[[gnu::always_inline]] inline void do_short_circuit(machine_t& m, bool deciding_truth) {
    const bool decides = is_zero(*m.sp) != deciding_truth;
    if (!decides) m.pop();
    m.forward_if(decides);
}

[[gnu::always_inline]] inline void do_loop_cond_local(machine_t& m) {
    svalue_t* const left = m.local(m.byte());
    svalue_t* const right = m.local(m.byte());
    if (both_are(T_NUMBER, *left, *right)) [[likely]]
        return m.back_if(left->u.number < right->u.number);
    m.save();
    m.back_if(local_is_less(left, right));
}

[[gnu::always_inline]] inline void do_loop_cond_number(machine_t& m) {
    const svalue_t* const local = m.local(m.byte());
    const int limit = m.long_word();
    if (local->type == T_NUMBER) [[likely]]
        return m.back_if(local->u.number < limit);
    m.save();
    m.back_if(local_is_below(local, limit));
}

// Steps the local that the operand names, and returns its old value.
[[gnu::always_inline]] inline int step_counter(machine_t& m, int step) {
    svalue_t* const local = m.local(m.byte());
    if (local->type != T_NUMBER) [[unlikely]] {
        m.save();
        return step_local(local, step);
    }
    const int old = local->u.number;
    change_number(local, wrapping_add(old, step));
    return old;
}

// The test that follows is part of this instruction: it costs nothing and is not counted.
[[gnu::always_inline]] inline void do_loop_incr(machine_t& m) {
    step_counter(m, 1);
    if (*m.pc == F_LOOP_COND_LOCAL) {
        ++m.pc;
        do_loop_cond_local(m);
    } else if (*m.pc == F_LOOP_COND_NUMBER) {
        ++m.pc;
        do_loop_cond_number(m);
    }
}

[[gnu::always_inline]] inline svalue_t* loop_variable(machine_t& m, bool is_global) {
    const int slot = m.byte();
    return is_global ? m.global(slot) : m.local(slot);
}

[[gnu::always_inline]] inline void do_foreach(machine_t& m) {
    const int flags = m.byte();
    svalue_t* const key =
        flags & FOREACH_MAPPING ? loop_variable(m, flags & FOREACH_KEY_GLOBAL) : nullptr;
    svalue_t* const value = loop_variable(m, flags & FOREACH_VALUE_GLOBAL);
    m.delegate(f_foreach, key, value);
}

[[gnu::always_inline]] inline bool advance_foreach(machine_t& m) {
    if (m.sp[-2].type != T_ARRAY) {
        m.save();
        return next_of_foreach();
    }
    const array_t* const array = m.sp[-2].u.arr;
    const int index = m.sp[-1].u.number;
    if (index == array->size) return false;
    change_number(m.sp - 1, index + 1);
    // The loop holds the array, so the element outlives what the variable had.
    svalue_t* const variable = m.sp->u.lvalue;
    release_cell(variable);
    copy_cell(variable, &array->item[index]);
    return true;
}

[[gnu::always_inline]] inline void do_next_foreach(machine_t& m) {
    if (advance_foreach(m)) return m.back_if(true);
    m.back_if(false);
    m.delegate(f_exit_foreach);
}

[[gnu::always_inline]] inline void do_switch(machine_t& m) {
    m.save();
    m.pc = f_switch(m.pc);
    --m.sp;
}

}  // namespace varlo
