/*
 * Ends LPC errors by unwinding to a saved point. run_under_recovery_point() notes the evaluator's
 * state in its own native frame, links it to the enclosing context and calls the function.
 * unwind_to_recovery_point() restores the stacks from the innermost context and then jumps back
 * into that frame, which returns false. do_catch() and run_guarded_function() are the ways in, and
 * both first make sure that the control stack has room.
 */
#include "interpreter/recovery.h"

#include <csetjmp>

#include "interpreter/frames.h"
#include "interpreter/lvalues.h"
#include "interpreter/upcalls.h"

namespace varlo {
namespace {

struct error_context_t {
    std::jmp_buf context;
    const control_stack_t* save_csp;
    const svalue_t* save_sp;
    int save_command_giver_depth;
    bool is_catch;
    error_context_t* outer;
};

error_context_t* current_error_context = nullptr;

// The one place that an error jumps to. Nothing changes in the context once setjmp() has run.
bool run_under_recovery_point(void (*function)(void*), void* argument, int num_arg, bool is_catch) {
    error_context_t context;
    context.save_csp = csp;
    // The arguments count as already gone: with num_arg 2 and sp at cell 9, an error pops down to
    // cell 7.
    context.save_sp = sp - num_arg;
    context.save_command_giver_depth = command_giver_depth;
    context.is_catch = is_catch;
    context.outer = current_error_context;

    // This form leaves the signal mask alone, which spares a system call.
    if (_setjmp(context.context) != 0) {
        // The context dies with this native frame, so it must be unlinked before the return.
        current_error_context = context.outer;
        return false;
    }
    current_error_context = &context;
    function(argument);
    current_error_context = context.outer;
    return true;
}

void restore_context(const error_context_t* context) {
    while (command_giver_depth > context->save_command_giver_depth) restore_command_giver();
    unwind_control_stack(context->save_csp);
    pop_down_to(context->save_sp);
    release_lvalue_container();
}

void run_catch_body(void* end) {
    // The saved pc becomes end, so that closing the frame continues behind the body instead of at
    // its start.
    push_control_stack(FRAME_CATCH, csp->num_local_variables)->pc =
        static_cast<const uint8_t*>(end);
    eval_instruction(pc);
}

void yield_caught_value() {
    const svalue_t caught = catch_value;
    catch_value = const0;
    push_refed(caught);
    // The enclosing recovery point is current again here, so these errors pass this catch by and
    // go outwards.
    if (max_eval_error) error("Can't catch eval cost too big error.\n");
    if (too_deep_error) error("Can't catch too deep recursion error.\n");
}

}  // namespace

bool error_will_be_caught() {
    return current_error_context && current_error_context->is_catch;
}

void unwind_to_recovery_point() {
    if (!current_error_context) fatal("LONGJMP failed or no error context for error.\n");
    restore_context(current_error_context);
    _longjmp(current_error_context->context, 1);
}

bool run_guarded_function(void (*function)(void*), void* context, int num_arg) {
    if (!control_stack_is_full())
        return run_under_recovery_point(function, context, num_arg, false);
    // The caller relies on its arguments being gone after a failure, even if the body never began.
    pop_n_elems(num_arg);
    return false;
}

bool do_catch(const uint8_t* end) {
    if (control_stack_is_full()) error("Can't catch too deep recursion error.\n");
    const control_stack_t* const outside = csp;
    if (!run_under_recovery_point(run_catch_body, const_cast<uint8_t*>(end), 0, true)) {
        yield_caught_value();
        return true;
    }
    // F_END_CATCH closes the frame. A return leaves it open.
    if (csp != outside) {
        pop_control_stack();
        return false;
    }
    push_number(0);
    return true;
}

}  // namespace varlo
