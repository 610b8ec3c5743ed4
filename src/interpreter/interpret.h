// The evaluator's registers and call frames, and the way into it.
//
// A frame holds its caller's registers, and a return or an error puts them back. So the function of
// frame i is named by its own fr, and placed by the prog, ob and pc of frame i + 1. A fake frame
// holds a reference to its pointer; frames hold no others.
#pragma once

#include "compiler/program.h"
#include "values/stack.h"

namespace varlo {

// How a function came to be called.
inline constexpr int ORIGIN_DRIVER = 1;
inline constexpr int ORIGIN_LOCAL = 2;
inline constexpr int ORIGIN_CALL_OTHER = 4;
inline constexpr int ORIGIN_SIMUL_EFUN = 8;
inline constexpr int ORIGIN_INTERNAL = 16;  // on an earlier request: a call-out, an input_to
inline constexpr int ORIGIN_EFUN = 32;
inline constexpr int ORIGIN_FUNCTION_POINTER = 64;
inline constexpr int ORIGIN_FUNCTIONAL = 128;

inline constexpr int FRAME_FUNCTION = 0;
inline constexpr int FRAME_FUNP = 1;  // inline code
inline constexpr int FRAME_CATCH = 2;
inline constexpr int FRAME_FAKE = 3;  // under every call through a pointer
inline constexpr int FRAME_MASK = 3;
inline constexpr int FRAME_OB_CHANGE = 0x4;
inline constexpr int FRAME_RETURNS = 0x8;  // eval_instruction() returns when this frame does

struct control_stack_t {
    int framekind;
    int num_local_variables;  // the arguments included
    union {
        int table_index;  // in the function_table of the program that defines the function
        funptr_t* funp;
    } fr;

    object_t* ob;
    object_t* prev_ob;
    program_t* prog;
    const uint8_t* pc;
    svalue_t* fp;
    int function_index_offset;
    int variable_index_offset;
    int caller_type;
};

// The first frame is never used. It is there for the csp of an empty stack to point at.
inline control_stack_t control_frames[1 + MAX_CALL_DEPTH];
inline constexpr control_stack_t* control_stack = control_frames + 1;

// The registers, beside sp and current_object.
inline control_stack_t* csp = control_frames;
inline const uint8_t* pc = nullptr;
inline svalue_t* fp = nullptr;  // the first argument
inline program_t* current_prog = nullptr;
inline object_t* previous_ob = nullptr;
inline int caller_type = 0;
// Where the running program's functions and variables begin among those of the object.
inline int function_index_offset = 0;
inline int variable_index_offset = 0;

inline int frame_kind(const control_stack_t* frame) {
    return frame->framekind & FRAME_MASK;
}

// A variable of the current object, by its runtime index.
inline svalue_t* find_value(int index) {
    if (INTERNAL_CHECKS && index >= current_object->prog->num_variables_total) {
        fatal("Illegal variable access %d(%d).\n", index,
              current_object->prog->num_variables_total);
    }
    return &current_object->variables[index];
}

// The program of a fake frame.
extern program_t fake_prog;

// The instructions that the running top-level execution may still take.
inline int eval_cost = 0;
// Gives a top-level execution its budget.
void refill_eval_cost();
// Ends the running evaluation soon, as if its budget were gone. Safe in a signal handler.
void interrupt_evaluation();
// Logs and raises "Too long evaluation".
[[noreturn]] void too_long_evaluation();
// How often it has. Each time the budget is renewed, so this is how a loop of calls learns to stop.
inline uint32_t num_too_long_evaluations = 0;

// Runs code in the frame that the caller has set up, and leaves the result in place of the
// arguments.
void eval_instruction(const uint8_t* code);

// Empties both stacks.
void reset_machine();
// Replaces each reference that the evaluator stack has to ob by the undefined zero.
void remove_object_from_stack(object_t* ob);

// Counts what the interpreter holds outside the evaluator stack and the apply cache.
void mark_interpreter();

}  // namespace varlo
