// Calls and returns. A call from LPC to LPC opens a frame and stays in the same evaluator; an efun
// and the body of a catch run under it on the native stack.
#pragma once

#include "interpreter/efun_call.h"
#include "interpreter/frames.h"
#include "interpreter/function.h"
#include "interpreter/machine.h"
#include "interpreter/recovery.h"
#include "values/array.h"

namespace varlo {

// For what can run LPC code and come back.
template <class Function, class... Arguments>
[[gnu::always_inline]] inline void do_native_call(machine_t& m, Function function,
                                                  Arguments... arguments) {
    m.delegate(function, arguments...);
    m.load_budget();
}

[[gnu::always_inline]] inline void do_efun(machine_t& m, int opcode, int num_arg, int num_checked) {
    ++opcode_counts[opcode];
    m.save();
    call_efun(opcode, num_arg, num_checked);
    m.sp = sp;
    m.load_budget();
}

[[gnu::always_inline]] inline void do_fixed_efun(machine_t& m, int num_arg) {
    do_efun(m, ONEARG_MAX + m.byte(), num_arg, num_arg);
}

[[gnu::always_inline]] inline void do_counted_efun(machine_t& m) {
    const int num_arg = m.with_varargs(m.byte());
    const int opcode = ONEARG_MAX + m.byte();
    do_efun(m, opcode, num_arg, instrs[opcode].min_arg);
}

// The size of an array is asked in the test of so many loops that it is answered in line.
[[gnu::always_inline]] inline void do_one_argument_efun(machine_t& m, int opcode) {
    if (opcode != EFUN_sizeof || m.sp->type != T_ARRAY) return do_efun(m, opcode, 1, 1);
    ++opcode_counts[EFUN_sizeof];
    array_t* const array = m.sp->u.arr;
    set_number(m.sp, array->size);
    free_array(array);
}

[[gnu::always_inline]] inline void go_on_in_callee(machine_t& m) {
    m.load_frame();
    m.poll_signals();
}

[[gnu::always_inline]] inline void do_call(machine_t& m) {
    const int index = m.word() + function_index_offset;
    const int num_arg = m.with_varargs(m.byte());
    m.save();
    enter_function(resolve_function(current_object->prog, index), num_arg);
    go_on_in_callee(m);
}

[[gnu::always_inline]] inline void do_call_inherited(machine_t& m) {
    const inherit_t& inherit = current_prog->inherit[m.byte()];
    const int index = m.word();
    const int num_arg = m.with_varargs(m.byte());
    m.save();
    enter_inherited_function(inherit, index, num_arg);
    go_on_in_callee(m);
}

[[gnu::always_inline]] inline void do_simul_efun(machine_t& m) {
    const int index = m.word();
    const int num_arg = m.with_varargs(m.byte());
    m.save();
    enter_simul_efun(index, num_arg);
    go_on_in_callee(m);
}

[[gnu::always_inline]] inline void do_function_constructor(machine_t& m) {
    m.delegate(f_function_constructor);
    m.pc = pc;
}

// What the instructions below answer: whether this invocation of the evaluator has more to do.
enum class Next { go_on, finish };

// Returns the value on top. Inside a catch it only finishes the evaluator of the body, and leaves
// the frame open for do_catch() to see. The return is then taken up again around that catch.
[[gnu::always_inline]] inline Next do_return(machine_t& m) {
    const int framekind = csp->framekind;
    if ((framekind & FRAME_MASK) == FRAME_CATCH) [[unlikely]]
        return Next::finish;
    if (INTERNAL_CHECKS && m.sp < m.fp + csp->num_local_variables) fatal("Bad stack at F_RETURN\n");

    const svalue_t* const result = m.sp;
    while (m.sp > m.fp) release_cell(--m.sp);
    move_cell(m.sp, result);
    pop_control_stack();
    m.pc = pc;
    m.fp = fp;
    return framekind & FRAME_RETURNS ? Next::finish : Next::go_on;
}

// The zero only passes through the top of the stack, where the headroom can take it.
[[gnu::always_inline]] inline Next do_return_zero(machine_t& m) {
    if (m.fp >= end_of_stack) [[unlikely]]
        m.delegate(stack_overflow);
    set_number(++m.sp, 0);
    return do_return(m);
}

[[gnu::always_inline]] inline Next do_begin_catch(machine_t& m) {
    const uint8_t* const end = m.pc + load_be16(m.pc);
    m.pc += 2;
    m.save();
    const bool goes_on = do_catch(end);
    m.load_frame();
    m.load_budget();
    return goes_on ? Next::go_on : do_return(m);
}

[[gnu::always_inline]] inline Next do_end_catch(machine_t& m) {
    pop_control_stack();
    m.pc = pc;
    return Next::finish;
}

}  // namespace varlo
