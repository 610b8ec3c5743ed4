/*
 * Pushes runs of cells onto the evaluator stack, raises its overflow error and marks its live
 * cells.
 */
#include "values/stack.h"

#include <algorithm>

#include "values/marks.h"

namespace varlo {

void stack_overflow() {
    too_deep_error = true;
    error("stack overflow");
}

void stack_overflow_dropping(svalue_t value) {
    int_free_svalue(&value, "stack_overflow");
    stack_overflow();
}

void push_undefineds(int count) {
    check_stack_room(count);
    // fill_n returns the end of the run, so a count of 0 leaves sp alone.
    sp = std::fill_n(sp + 1, count, const0u) - 1;
}

void push_some_svalues(const svalue_t* values, int count) {
    for (int i = 0; i < count; ++i) push_svalue(values[i]);
}

void transfer_push_some_svalues(const svalue_t* values, int count) {
    check_stack_room(count);
    sp = std::copy_n(values, count, sp + 1) - 1;
}

void mark_stack() {
    // An empty stack has sp one below the start, so nothing is marked.
    for (const svalue_t* cell = start_of_stack; cell <= sp; ++cell) mark_svalue(cell);
}

}  // namespace varlo
