// Calls through function pointers, and the callbacks of efuns. Every call through a pointer opens a
// fake frame, in which the owner becomes the current object, and then the frame that it needs
// itself.
#include "interpreter/budget.h"
#include "interpreter/efun_call.h"
#include "interpreter/frames.h"
#include "interpreter/function.h"
#include "interpreter/recovery.h"
#include "values/array.h"

namespace varlo {

program_t fake_prog = {.name = "<function>"};

namespace {

// Gives pc an instruction to point at while a fake frame is on top, as fake_prog is set up with
// nothing but a name.
constexpr uint8_t fake_program = F_RETURN;

// An instruction has the kinds of all of so many arguments tested. Of more, only the required ones.
constexpr int MAX_FIXED_EFUN_ARGUMENTS = 3;

void setup_fake_frame(funptr_t* function) {
    // Comes first, so that an error here leaves the registers and the pointer's count as they
    // were.
    check_call_depth();
    // The push saves the caller's registers, so it has to come before the assignments below.
    // Likewise previous_ob must take current_object before the owner replaces it.
    push_control_stack(FRAME_FAKE | FRAME_OB_CHANGE, 0)->fr.funp = function;
    // The code may well drop every other reference to the pointer that it runs through.
    ++function->hdr.ref;
    pc = &fake_program;
    current_prog = &fake_prog;
    caller_type = ORIGIN_FUNCTION_POINTER;
    previous_ob = current_object;
    current_object = function->hdr.owner;
}

void remove_fake_frame() {
    // Read before the pop, which gives up the frame. The reference goes last, as it may be the
    // final one.
    funptr_t* const function = csp->fr.funp;
    pop_control_stack();
    free_funp(function);
}

// Each of the four calls below leaves one value in place of the arguments.

void call_efun_pointer(int opcode, int num_arg) {
    const instr_t& efun = instrs[opcode];
    // Exactly one missing argument can be filled in. With min_arg 1 and no arguments, the default
    // is pushed and num_arg becomes 1; with two missing, the call is an error. The current object
    // is by now the pointer's owner.
    if (num_arg == efun.min_arg - 1 && efun.Default != DEFAULT_NONE) {
        if (efun.Default == DEFAULT_THIS_OBJECT) {
            push_object(current_object);
        } else {
            push_number(efun.Default);
        }
        ++num_arg;
    } else if (num_arg < efun.min_arg) {
        error("Too few arguments to efun %s in efun pointer.\n", query_instr_name(opcode));
    } else if (efun.max_arg != -1 && num_arg > efun.max_arg) {
        error("Too many arguments to efun %s in efun pointer.\n", query_instr_name(opcode));
    }
    // Efuns that call one another through pointers never come by the evaluator.
    if (evaluation_interrupted) end_interrupted_evaluation();

    // An efun that takes 2 to 4 arguments has all three tested when called with three, but only
    // the first two when called with four. One without an upper limit has only its required ones
    // tested.
    const bool is_counted = num_arg > MAX_FIXED_EFUN_ARGUMENTS || efun.max_arg == -1;
    call_efun(opcode, num_arg, is_counted ? efun.min_arg : num_arg);
    // The caller pops one result whatever the efun was, so one without a result must leave a value
    // too.
    if (!efun_has_result(opcode)) push_number(0);
}

void call_functional(funptr_t* function, int num_arg) {
    const functional_t& code = function->f.functional;
    // This is a second frame on top of the fake one, so the depth is tested again.
    check_call_depth();
    // Fits the arguments on the stack to the number that the code declares and adds its locals.
    svalue_t* const variables = setup_variables(num_arg, code.num_arg, code.num_local);
    push_control_stack(FRAME_FUNP, code.num_arg + code.num_local)->fr.funp = function;
    current_prog = code.prog;
    caller_type = ORIGIN_FUNCTIONAL;
    // The code finds its functions and variables through the offsets kept when the pointer was
    // made, not through those of the caller. The current object is already the owner.
    function_index_offset = code.fio;
    variable_index_offset = code.vio;
    fp = variables;
    eval_instruction(code.prog->program + code.offset);
}

void call_local_pointer(int index, int num_arg) {
    // The fake frame has made the owner current, and the index counts within its program.
    program_t* const prog = current_object->prog;
    // Such an entry has no code to enter.
    if (prog->function_flags[index] & (FUNC_UNDEFINED | FUNC_PROTOTYPE)) {
        error("Undefined lfun pointer called: %s\n", function_name(prog, index));
    }
    enter_function(resolve_function(prog, index), num_arg);
    run_entered_function();
}

object_t* callback_object(const svalue_t* argument, int opcode) {
    // A value of another type, a name that finds nothing, a hidden object and a destructed one all
    // end in the same bad argument error.
    object_t* ob = argument->type == T_OBJECT ? argument->u.ob : nullptr;
    if (argument->type == T_STRING) {
        ob = find_object(argument->u.string);
        if (ob && !object_visible(ob)) ob = nullptr;
    }
    if (!is_alive(ob)) bad_argument(argument, T_STRING | T_OBJECT, 3, opcode);
    return ob;
}

}  // namespace

int merge_arg_lists(int num_arg, const array_t* array, int start) {
    // The start must not lie beyond the end of the array.
    const int count = array->size - start;
    if (count == 0) return num_arg;
    // Tested before any cell is moved, so an error finds the stack whole.
    check_stack_room(count);
    svalue_t* const first = sp - num_arg + 1;
    // Goes from the last to the first because the places overlap. With a and b on the stack and
    // three items to insert, b moves from place 1 to 4 and a from 0 to 3, which frees places 0 to
    // 2. With one item, starting at a would overwrite b.
    for (int i = num_arg - 1; i >= 0; --i) move_cell(first + count + i, first + i);
    for (int i = 0; i < count; ++i) copy_cell(first + i, &array->item[start + i]);
    sp += count;
    return num_arg + count;
}

svalue_t* call_function_pointer(funptr_t* function, int num_arg) {
    object_t* const owner = function->hdr.owner;
    if (!is_alive(owner)) {
        error("Owner (/%s) of function pointer is destructed.\n", owner ? owner->name : "(null)");
    }
    setup_fake_frame(function);
    // The owner has to be loaded before its program and variables are used below.
    if (owner->flags & O_SWAPPED) load_ob_from_swap(owner);
    if (array_t* const bound = function->hdr.args) {
        check_for_destr(bound);
        // The bound values come first, and the arguments of this call follow them.
        num_arg = merge_arg_lists(num_arg, bound, 0);
    }
    switch (function->kind()) {
        case FP_FUNCTIONAL: call_functional(function, num_arg); break;
        case FP_LOCAL: call_local_pointer(function->f.index, num_arg); break;
        case FP_EFUN: call_efun_pointer(function->f.index, num_arg); break;
        case FP_SIMUL: call_simul_efun(function->f.index, num_arg); break;
        default: error("Unsupported function pointer type.\n");
    }
    // The pointer may be gone after this, so nothing below may use it. The result is still on the
    // stack.
    remove_fake_frame();
    return pop_into_apply_ret_value();
}

svalue_t* safe_call_function_pointer(funptr_t* function, int num_arg) {
    // Stays null unless the call runs to its end.
    svalue_t* result = nullptr;
    run_guarded([&] { result = call_function_pointer(function, num_arg); }, num_arg);
    return result;
}

function_to_call_t process_efun_callback(std::span<svalue_t> args, int opcode) {
    function_to_call_t callback{};
    // Needs at least two arguments, the second a function or a string. For (list, "fn", ob, x, y)
    // three are used and x and y are passed on; for (list, fp, x, y) two are used and the same two
    // remain. A name without a third argument is called in the current object.
    size_t num_used = 2;
    if (args[1].type == T_FUNCTION) {
        callback.f.f = args[1].u.fp;
    } else {
        callback.ob = args.size() > 2 ? callback_object(&args[num_used++], opcode) : current_object;
        callback.f.s = args[1].u.string;
    }
    callback.narg = static_cast<int>(args.size() - num_used);
    callback.args = args.data() + num_used;
    return callback;
}

svalue_t* call_efun_callback(const function_to_call_t* callback, int num_arg) {
    // These go on top of the values that the efun pushed, so the callee sees the efun's own values
    // first.
    if (callback->narg > 0) push_some_svalues(callback->args, callback->narg);
    num_arg += callback->narg;
    if (!callback->ob) return call_function_pointer(callback->f.f, num_arg);
    // Tested at each call, because an earlier call of the same callback may have destructed the
    // object.
    if (is_destructed(callback->ob)) error("Object destructed during efun callback.\n");
    return apply(callback->f.s, callback->ob, num_arg, ORIGIN_EFUN);
}

}  // namespace varlo
