/*
 * Does the less frequent work of calls: fills in a function's entry on its first call, fits
 * arguments to parameters, enters inherited functions and simul_efuns, and unwinds frames.
 * Entering goes through enter_function(), which saves the caller's registers in a new frame at
 * csp, and unwinding pops such frames to bring the registers back. reset_machine() empties the
 * control stack first and the value stack after it.
 */
#include "interpreter/frames.h"

#include "base/clock.h"
#include "interpreter/aggregates.h"
#include "interpreter/function.h"
#include "interpreter/lvalues.h"
#include "interpreter/recovery.h"
#include "interpreter/upcalls.h"
#include "values/marks.h"
#include "values/md.h"

namespace varlo {

const resolved_function_t& resolve_new_function(program_t* prog, int index) {
    const function_location_t location = locate_function(prog, index);
    const function_t& entry = location.entry();
    const int flags = prog->function_flags[resolve_alias(prog, index)] | location.flags();
    if (flags & (FUNC_UNDEFINED | FUNC_PROTOTYPE))
        error("Undefined function called: %s\n", entry.name);

    // The table must start zeroed, since resolve_function() takes a null code for an entry not yet
    // filled. An undefined function has raised above, so it gets no entry and raises again on its
    // next call.
    if (!prog->resolved) {
        prog->resolved = static_cast<resolved_function_t*>(debugcalloc(
            prog->num_functions(), sizeof(resolved_function_t), TAG_INDEX, "resolved functions"));
    }
    return prog->resolved[index] = {
               .code = location.prog->program + entry.address,
               .prog = location.prog,
               .table_index = static_cast<uint16_t>(location.table_index),
               .function_index_offset = static_cast<uint16_t>(location.function_index_offset),
               .variable_index_offset = static_cast<uint16_t>(location.variable_index_offset),
               .num_arg = entry.num_arg,
               .num_local = entry.num_local,
               .collects_arguments = (location.flags() & FUNC_VARARGS_ARRAY) && entry.num_arg > 0,
           };
}

void too_deep_recursion() {
    too_deep_error = true;
    error("Too deep recursion.\n");
}

// Leaves exactly num_arg cells. With num_arg 3 and collecting, 5 arguments keep 2 and gather 3 in
// an array, while 1 argument is followed by an undefined and an empty array.
void fit_arguments(int actual, int num_arg, bool collects) {
    const int num_plain = collects ? num_arg - 1 : num_arg;
    const int surplus = std::max(actual - num_plain, 0);
    if (actual < num_plain) push_undefineds(num_plain - actual);
    if (collects) {
        f_aggregate(surplus);
    } else {
        pop_n_elems(surplus);
    }
}

void enter_inherited_function(const inherit_t& inherit, int index, int num_arg) {
    enter_function(resolve_function(inherit.prog, index), num_arg);
    // The offsets set by enter_function() count from inherit.prog, and the new frame at csp holds
    // the caller's. With 2 from the function, 4 from the caller and 3 from the inherit, the sum is
    // 9.
    function_index_offset += csp->function_index_offset + inherit.function_index_offset;
    variable_index_offset += csp->variable_index_offset + inherit.variable_index_offset;
}

bool enter_simul_efun(int index, int num_arg) {
    if (is_destructed(current_object)) {
        pop_n_elems(num_arg);
        push_undefined();
        return false;
    }
    if (!simuls[index].func) error("Function is no longer a simul_efun.\n");
    if (simul_efun_ob->flags & O_SWAPPED) fatal("Simulefun object swapped!\n");
    simul_efun_ob->time_of_ref = current_time;
    enter_object(simul_efun_ob, resolve_function(simul_efun_ob->prog, simuls[index].index), num_arg,
                 ORIGIN_SIMUL_EFUN);
    return true;
}

void unwind_control_stack(const control_stack_t* innermost) {
    if (csp < innermost) fatal("csp is below econ->csp before unwinding.\n");
    while (csp > innermost) {
        // Read before the pop, which moves csp off this frame, and freed after it, once the saved
        // registers are back.
        funptr_t* const held = frame_kind(csp) == FRAME_FAKE ? csp->fr.funp : nullptr;
        pop_control_stack();
        if (held) free_funp(held);
    }
}

void reset_machine() {
    unwind_control_stack(control_frames);
    pop_down_to(stack_cells);
    release_lvalue_container();
}

void remove_object_from_stack(object_t* ob) {
    for (svalue_t* cell = start_of_stack; cell <= sp; ++cell) {
        // Each matching cell gives up its own reference, and is overwritten first so that it never
        // points at a freed object.
        if (cell->type != T_OBJECT || cell->u.ob != ob) continue;
        *cell = const0u;
        free_object(ob, "remove_object_from_stack");
    }
}

void mark_interpreter() {
    mark_svalue(&apply_ret_value);
    mark_svalue(&catch_value);
    mark_svalue(&lvalue_container);
    for (const control_stack_t* frame = control_stack; frame <= csp; ++frame) {
        if (frame_kind(frame) == FRAME_FAKE) mark_reference(frame->fr.funp);
    }
}

}  // namespace varlo
