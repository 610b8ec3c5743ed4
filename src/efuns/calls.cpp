// Calling other objects, looking at the calls that are running, and ending them.

#include <algorithm>
#include <bit>
#include <utility>

#include "driver/command_giver.h"
#include "driver/simulate.h"
#include "efuns/efunctions.h"
#include "interpreter/apply.h"
#include "interpreter/recovery.h"
#include "values/array.h"

namespace varlo {
namespace {

// The longest part of a message that f_error passes on, not counting the newline it puts back.
constexpr size_t MAX_ERROR_MESSAGE = 2045;

// Turns ({ name, arguments... }) into the name, and puts its arguments before the others.
void unpack_function(svalue_t* function) {
    array_t* call = function->u.arr;
    check_for_destr(call);
    if (call->size == 0 || call->item[0].type != T_STRING) {
        error("call_other: 1st elem of array for arg 2 must be a string\n");
    }
    // Noted before the push, because sp moves with it.
    svalue_t* first_added = sp + 1;
    push_some_svalues(call->item + 1, call->size - 1);
    // With f x on the stack and ({ "go", a, b }) in f, the push gives f x a b, and the rotation f
    // a b x.
    std::rotate(function + 1, first_added, sp + 1);
    *function = copy_of(call->item[0]);
    // Only now, since the name above was copied out of this array. Its cell has been overwritten,
    // so this is the reference that cell held.
    free_array(call);
}

object_t* object_named(const char* name) {
    object_t* ob = find_object(name);
    // A hidden object gives the same error as a missing one, so the caller can't tell that it
    // exists.
    if (!ob || !object_visible(ob)) error("call_other() couldn't find object\n");
    return ob;
}

// Pops the arguments, and leaves the target and the function's name.
svalue_t call_target(const svalue_t& target, const char* name, int num_arg) {
    if (target.type == T_ARRAY) return array_cell(call_all_other(target.u.arr, name, num_arg));
    object_t* ob = target.type == T_OBJECT ? target.u.ob : object_named(target.u.string);
    // On success the result is on top of the stack. Taking it with *sp-- moves its reference to
    // the caller, so it must be neither copied nor freed here.
    return apply_low(name, ob, num_arg, ORIGIN_CALL_OTHER) ? *sp-- : const0u;
}

const char* origin_name(int origin) {
    // By the number of the origin's bit.
    constexpr const char* origins[] = {"driver",   "local", "call_other",       "simul",
                                       "internal", "efun",  "function pointer", "functional"};
    // Origin 1 becomes 0 and gives "driver", 4 becomes 2 with a width of 2 and gives "call_other",
    // and 128 gives the last name, "functional". A higher bit would need another name in the
    // table.
    return origins[std::bit_width(static_cast<unsigned>(origin) >> 1)];
}

// These are the numbers 0 to 3 that LPC code passes to call_stack(). f_call_stack() checks the
// range by the first and the last, so a new view belongs between them or needs that check changed.
enum CallStackView { VIEW_PROGRAMS, VIEW_OBJECTS, VIEW_FUNCTIONS, VIEW_ORIGINS };

svalue_t function_of_frame(const control_stack_t* frame, const program_t* prog) {
    switch (frame->framekind & FRAME_MASK) {
        case FRAME_FUNCTION:
            // The program keeps its own reference to the name, so the new cell needs another.
            return shared_string_cell(ref_string(prog->function_table[frame->fr.table_index].name));
        case FRAME_CATCH: return constant_string_cell("CATCH");
        default: return constant_string_cell("<function>");
    }
}

// The registers of a call are those that the next frame has saved.
svalue_t describe_call(const control_stack_t* frame, int view) {
    // No frame lies above csp, so the registers of the newest call are still in the globals.
    const bool is_running = frame == csp;
    const program_t* prog = is_running ? current_prog : frame[1].prog;
    switch (view) {
        case VIEW_PROGRAMS: return prog ? malloced_string_cell(add_slash(prog->name)) : const0;
        case VIEW_OBJECTS:
            return object_value(is_running ? current_object : frame[1].ob, "f_call_stack");
        case VIEW_FUNCTIONS: return function_of_frame(frame, prog);
        default:
            return constant_string_cell(
                origin_name(is_running ? caller_type : frame[1].caller_type));
    }
}

// Step 0 is the global previous_ob. After that only frames flagged FRAME_OB_CHANGE count, newest
// first: 1 gives the prev_ob of the newest such frame, 2 that of the next older. The result is
// null when the frames run out.
object_t* previous_object(int steps) {
    if (steps == 0) return previous_ob;
    if (steps >= MAX_CALL_DEPTH) return nullptr;
    for (const control_stack_t* frame = csp; frame >= control_stack; --frame) {
        if ((frame->framekind & FRAME_OB_CHANGE) && --steps == 0) return frame->prev_ob;
    }
    return nullptr;
}

array_t* all_previous_objects() {
    // One place for previous_ob and one for each frame, which is enough as long as the control
    // stack holds no more than MAX_CALL_DEPTH frames.
    object_t* callers[1 + MAX_CALL_DEPTH];
    size_t count = 0;
    if (previous_ob) callers[count++] = previous_ob;
    for (const control_stack_t* frame = csp; frame >= control_stack; --frame) {
        // Null callers are left out, so an index into this array can be lower than the matching
        // number of steps in previous_object().
        if ((frame->framekind & FRAME_OB_CHANGE) && frame->prev_ob)
            callers[count++] = frame->prev_ob;
    }
    return array_of_objects({callers, count}, "previous_object(-1)");
}

}  // namespace

void f__call_other() {
    const auto args = efun_arguments();
    if (is_destructed(current_object)) [[unlikely]]
        return efun_return(args, const0u);

    svalue_t* target = &args[0];
    svalue_t* function = &args[1];
    if (function->type == T_ARRAY) [[unlikely]]
        unpack_function(function);
    // The arguments are counted from sp and not from args, because unpack_function() may have
    // pushed more. With two cells above the function's, sp - function is 2.
    const svalue_t result =
        call_target(*target, function->u.string, static_cast<int>(sp - function));

    // This is the -> operator, so the usual two cells are released without a call.
    free_string_svalue(function);
    if (target->type == T_OBJECT) {
        free_object(target->u.ob, "f_call_other");
    } else {
        int_free_svalue(target, "f_call_other");
    }
    *target = result;
    // The target's cell now holds the result. The function's cell above it has been freed already
    // and is just dropped.
    sp = target;
}

void f_call_stack() {
    const int view = sp->u.number;
    if (view < VIEW_PROGRAMS || view > VIEW_ORIGINS) {
        error("First argument of call_stack() must be 0, 1, 2, or 3.\n");
    }
    // Both control_stack and csp point at frames in use, hence the 1. Element 0 is the running
    // call and the last is the oldest.
    array_t* calls = allocate_empty_array(csp - control_stack + 1);
    for (int i = 0; i < calls->size; ++i) calls->item[i] = describe_call(csp - i, view);
    *sp = array_cell(calls);
}

void f_previous_object() {
    const int steps = sp->u.number;
    if (steps < -1) error("Illegal negative argument to previous_object()\n");
    if (steps == -1) {
        *sp = array_cell(all_previous_objects());
    } else {
        object_t* ob = previous_object(steps);
        *sp = is_alive(ob) ? object_value(ob, "previous_object()") : const0;
    }
}

void f_origin() {
    push_constant_string(origin_name(caller_type));
}

void f__this_object() {
    push_object(current_object);
}

void f_this_player() {
    // A nonzero argument asks for the interactive object instead of the command giver.
    object_t* ob = sp->u.number ? current_interactive : command_giver;
    *sp = ob ? object_value(ob, "this_player()") : const0;
}

void f_error() {
    std::string_view message = sp->u.string;
    // The format puts one newline back, so cutting a long message can't lose it.
    if (message.ends_with('\n')) message.remove_suffix(1);
    // The message is an argument and not the format, so a percent sign in it is printed as it
    // stands.
    error("%.*s\n", static_cast<int>(std::min(message.size(), MAX_ERROR_MESSAGE)), message.data());
}

void f_throw() {
    int_free_svalue(&catch_value, "f_throw");
    // The thrown value moves off the stack with its reference, after the old one was freed.
    catch_value = *sp--;
    throw_error();
}

void f_set_eval_limit() {
    enum { WHAT_IS_LEFT = -1, REFILL = 0, FULL_BUDGET = 1 };
    switch (const int request = sp->u.number) {
        // The one request that answers with something other than max_cost.
        case WHAT_IS_LEFT: *sp = number_cell(eval_cost); return;
        // Not refill_eval_cost(): a signal that has just come must still end this evaluation.
        case REFILL: eval_cost = max_cost; break;
        case FULL_BUDGET: break;
        // This sets the budget but leaves eval_cost alone, so the running evaluation goes on with
        // what it had until a refill.
        default: max_cost = request;
    }
    *sp = number_cell(max_cost);
}

}  // namespace varlo
