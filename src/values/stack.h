// The evaluator stack: arguments, locals, operands, and whatever the driver holds across a call
// that can raise, since an error frees every cell above its recovery point.
//
// push_*() adds a reference, and push_refed*() takes over the caller's. Every push raises "stack
// overflow" when there is no room; one that takes over a reference drops it first.
#pragma once

#include "base/errors.h"
#include "values/lpc.h"
#include "values/object_record.h"

namespace varlo {

// The first cell is never used. It is there for the sp of an empty stack to point at.
inline svalue_t stack_cells[1 + EVALUATOR_STACK_SIZE];
inline constexpr svalue_t* start_of_stack = stack_cells + 1;
// The five cells from here on are headroom for pushes that make no test.
inline constexpr svalue_t* end_of_stack = start_of_stack + EVALUATOR_STACK_SIZE - 5;

// The topmost live cell.
inline svalue_t* sp = stack_cells;

[[noreturn, gnu::cold]] void stack_overflow();
[[noreturn, gnu::cold]] void stack_overflow_dropping(svalue_t value);

inline void check_stack_room(int count) {
    if (count >= end_of_stack - sp) [[unlikely]]
        stack_overflow();
}

inline void push_refed(svalue_t value) {
    if (sp + 1 >= end_of_stack) [[unlikely]]
        stack_overflow_dropping(value);
    *++sp = value;
}

// For a cell or two that guard the work of an operation which must not fail for want of stack. It
// takes over the reference.
inline void push_into_headroom(svalue_t value) {
    *++sp = value;
}

inline void push_svalue(const svalue_t& value) {
    check_stack_room(1);
    assign_svalue_no_free(sp + 1, &value);
    ++sp;
}

inline void push_number(int number) {
    push_refed(number_cell(number));
}
inline void push_real(float real) {
    push_refed(real_cell(real));
}
inline void push_undefined() {
    push_refed(const0u);
}
// A null or destructed object is pushed as the undefined zero.
inline void push_object(object_t* ob) {
    push_refed(object_value(ob, "push_object"));
}
inline void push_array(array_t* array) {
    push_svalue(array_cell(array));
}
inline void push_buffer(buffer_t* buffer) {
    push_svalue(buffer_cell(buffer));
}
inline void push_mapping(mapping_t* mapping) {
    push_svalue(mapping_cell(mapping));
}
inline void push_funp(funptr_t* function) {
    push_svalue(function_cell(function));
}
inline void push_refed_array(array_t* array) {
    push_refed(array_cell(array));
}
inline void push_refed_class(array_t* instance) {
    push_refed(class_cell(instance));
}
inline void push_refed_buffer(buffer_t* buffer) {
    push_refed(buffer_cell(buffer));
}
inline void push_refed_mapping(mapping_t* mapping) {
    push_refed(mapping_cell(mapping));
}
inline void push_refed_funp(funptr_t* function) {
    push_refed(function_cell(function));
}

inline void push_constant_string(const char* text) {
    push_refed(constant_string_cell(text));
}
inline void push_shared_string(const char* shared) {
    if (INTERNAL_CHECKS)
        check_in_table(shared, "stralloc: called ref_string on non-shared string: ");
    push_refed(shared_string_cell(ref_string(shared)));
}
// Takes over the caller's reference.
inline void push_malloced_string(const char* counted) {
    push_refed(malloced_string_cell(counted));
}
inline void copy_and_push_string(std::string_view text) {
    push_malloced_string(int_string_copy(text, "copy_and_push_string"));
}
inline void share_and_push_string(std::string_view text) {
    push_refed(shared_string_cell(make_shared_string(text)));
}

void push_undefineds(int count);
void push_some_svalues(const svalue_t* values, int count);
// Moves the cells. They stay the caller's if there is no room.
void transfer_push_some_svalues(const svalue_t* values, int count);

inline void pop_stack() {
    if (INTERNAL_CHECKS && sp < start_of_stack) fatal("Stack underflow.\n");
    int_free_svalue(sp--, "pop_stack");
}

// Pops until top is the topmost cell.
inline void pop_down_to(const svalue_t* top) {
    while (sp > top) pop_stack();
}

inline void pop_n_elems(int count) {
    if (count < 0) fatal("pop_n_elems: %d elements.\n", count);
    pop_down_to(sp - count);
}

inline void pop_2_elems() {
    pop_n_elems(2);
}
inline void pop_3_elems() {
    pop_n_elems(3);
}

// Work that must be done however a function ends:
//
//     cleanup_t close_file{[&] { std::fclose(file); }};
//     push_error_handler(close_file);
//     ...
//     pop_stack();  // closes the file, as an error in between would have
//
// An error unwinds the stack before it jumps, so the action may use the locals of its function. The
// cell must be popped before they go out of scope, and the action must neither raise nor push.
template <class Action>
struct cleanup_t : error_handler_t {
    explicit cleanup_t(Action to_do)
        : error_handler_t{[](error_handler_t* self) { static_cast<cleanup_t*>(self)->action(); }},
          action(to_do) {}

    Action action;
};

inline svalue_t error_handler_cell(error_handler_t& handler) {
    return {T_ERROR_HANDLER, 0, {.error_handler = &handler}};
}

inline void push_error_handler(error_handler_t& handler) {
    push_refed(error_handler_cell(handler));
}

void mark_stack();

}  // namespace varlo
