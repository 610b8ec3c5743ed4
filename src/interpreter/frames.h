// Opening and closing call frames.
//
// Whatever can make a call fail is tested before a register changes, so the error is reported in
// the caller, with a pc that belongs to current_prog.
#pragma once

#include "interpreter/cells.h"
#include "interpreter/interpret.h"

namespace varlo {

// All that a call needs to know about a function, as one program sees it.
struct resolved_function_t {
    const uint8_t* code;  // null until the first call
    program_t* prog;      // the program that has the code
    uint16_t table_index;
    uint16_t function_index_offset;
    uint16_t variable_index_offset;
    uint8_t num_arg;
    uint8_t num_local;
    bool collects_arguments;
};

const resolved_function_t& resolve_new_function(program_t* prog, int index);

// By runtime index. Raises when the function has no body. The answer lives as long as prog does.
[[gnu::always_inline]] inline const resolved_function_t& resolve_function(program_t* prog,
                                                                          int index) {
    if (INTERNAL_CHECKS && index >= prog->num_functions()) fatal("Illegal function index\n");
    if (prog->resolved && prog->resolved[index].code) [[likely]]
        return prog->resolved[index];
    return resolve_new_function(prog, index);
}

[[noreturn, gnu::cold]] void too_deep_recursion();

inline bool control_stack_is_full() {
    return csp == &control_stack[MAX_CALL_DEPTH - 1];
}

inline void check_call_depth() {
    if (control_stack_is_full()) [[unlikely]]
        too_deep_recursion();
}

// Saves the registers in a new frame, for which there must be room. Its fr is left to the caller.
[[gnu::always_inline]] inline control_stack_t* push_control_stack(int kind,
                                                                  int num_local_variables) {
    control_stack_t* const frame = ++csp;
    frame->pc = pc;
    frame->fp = fp;
    frame->framekind = kind;
    frame->num_local_variables = num_local_variables;
    frame->ob = current_object;
    frame->prev_ob = previous_ob;
    frame->prog = current_prog;
    frame->function_index_offset = function_index_offset;
    frame->variable_index_offset = variable_index_offset;
    frame->caller_type = caller_type;
    return frame;
}

[[gnu::always_inline]] inline void pop_control_stack() {
    if (INTERNAL_CHECKS && csp < control_stack) fatal("Popped out of the control stack\n");
    const control_stack_t* const frame = csp--;
    current_object = frame->ob;
    previous_ob = frame->prev_ob;
    current_prog = frame->prog;
    function_index_offset = frame->function_index_offset;
    variable_index_offset = frame->variable_index_offset;
    caller_type = frame->caller_type;
    pc = frame->pc;
    fp = frame->fp;
}

// Drops the surplus arguments, or collects them in the last parameter, and pads the missing ones.
void fit_arguments(int actual, int num_arg, bool collects);

// Turns the actual arguments on the stack into a frame's variables, and returns the first.
[[gnu::always_inline]] inline svalue_t* setup_variables(int actual, int num_arg, int num_local,
                                                        bool collects = false) {
    if (actual != num_arg || collects) fit_arguments(actual, num_arg, collects);
    svalue_t* const top = sp;
    if (num_local > 0) {
        check_stack_room(num_local);
        for (int i = 1; i <= num_local; ++i) set_undefined(top + i);
        sp = top + num_local;
    }
    return top - num_arg + 1;
}

// Opens the frame of a call whose arguments are on the stack, and points pc at its code.
[[gnu::always_inline]] inline void enter_function(const resolved_function_t& function, int num_arg,
                                                  int origin = ORIGIN_LOCAL, int flags = 0) {
    check_call_depth();
    svalue_t* const variables =
        setup_variables(num_arg, function.num_arg, function.num_local, function.collects_arguments);
    control_stack_t* const frame =
        push_control_stack(FRAME_FUNCTION | flags, function.num_arg + function.num_local);
    frame->fr.table_index = function.table_index;
    current_prog = function.prog;
    caller_type = origin;
    function_index_offset = function.function_index_offset;
    variable_index_offset = function.variable_index_offset;
    fp = variables;
    pc = function.code;
}

// The same for a call into an object.
[[gnu::always_inline]] inline void enter_object(object_t* ob, const resolved_function_t& function,
                                                int num_arg, int origin) {
    enter_function(function, num_arg, origin, FRAME_OB_CHANGE);
    previous_ob = current_object;
    current_object = ob;
}

// ::name(), by its runtime index in a program that the running one inherits.
void enter_inherited_function(const inherit_t& inherit, int index, int num_arg);
// False when the caller is destructed: the undefined zero then stands in place of the arguments.
bool enter_simul_efun(int index, int num_arg);

// Runs the function that has just been entered, until it returns.
inline void run_entered_function() {
    const control_stack_t* const frame = csp;
    eval_instruction(pc);
    if (INTERNAL_CHECKS && csp != frame - 1) fatal("Bad csp after execution in apply_low\n");
}

// Drops every frame above this one, and restores the registers that were current in it.
void unwind_control_stack(const control_stack_t* innermost);

}  // namespace varlo
