// The life of a function pointer. Calls through one are in function_calls.cpp.
#include "interpreter/function.h"

#include "base/bytes.h"
#include "interpreter/upcalls.h"
#include "values/array.h"
#include "values/marks.h"
#include "values/md.h"

namespace varlo {
namespace {

// The program whose func_ref counts this pointer, or null.
program_t* claimed_program(const funptr_t* function) {
    // A functional claims the program that holds its code, whoever owns it. A local pointer claims
    // its owner's program, because its index means something only there, and it claims none once
    // the owner is gone. So anyone who clears the owner must fetch that program first, as
    // drop_funp_owner() does.
    if (function->kind() == FP_FUNCTIONAL) return function->f.functional.prog;
    return function->kind() == FP_LOCAL && function->hdr.owner ? function->hdr.owner->prog
                                                               : nullptr;
}

void claim_program(program_t* prog) {
    ++prog->func_ref;
    if (tracing(DEBUG_D_FLAG))
        trace(DEBUG_D_FLAG, "add func ref /%s: now %i\n", prog->name, prog->func_ref);
}

void release_program(program_t* prog) {
    --prog->func_ref;
    if (tracing(DEBUG_D_FLAG))
        trace(DEBUG_D_FLAG, "subtr func ref /%s: now %i\n", prog->name, prog->func_ref);
    // Objects and pointers count separately, and the program goes only when both counts are down
    // to zero.
    if (prog->func_ref == 0 && prog->ref == 0) deallocate_program(prog);
}

// The whole type is compared, so both the kind and the flag must match. For any other pointer,
// next and link mean nothing and must not be followed.
bool is_listed_by_owner(const funptr_t* function) {
    return function->hdr.type == (FP_FUNCTIONAL | FP_NOT_BINDABLE);
}

// Enters at the head. The link holds the address of whichever field points at this entry, be it
// the owner's head or the next of the entry before, so leaving needs neither a search nor a
// special case for the first one.
void enter_owners_list(funptr_t* function) {
    functional_t& code = function->f.functional;
    code.link = &function->hdr.owner->functionals;
    code.next = *code.link;
    if (code.next) code.next->f.functional.link = &code.next;
    *code.link = function;
}

void leave_owners_list(const funptr_t* function) {
    const functional_t& code = function->f.functional;
    *code.link = code.next;
    if (code.next) code.next->f.functional.link = code.link;
}

// Makes a pointer like the model, with references of its own.
funptr_t* new_funp(const funptr_t& model, object_t* owner, const char* maker) {
    funptr_t* const function = allocate_record<funptr_t>(TAG_FUNCTION_POINTER, maker);
    // The count starts at 1 by its default, and that reference is the caller's.
    function->hdr = {
        .type = model.hdr.type, .owner = add_ref(owner, maker), .args = model.hdr.args};
    // This also copies the model's next and link. For a listed pointer they are wrong until
    // enter_owners_list() sets them below.
    function->f = model.f;
    if (function->hdr.args) ++function->hdr.args->ref;
    // Reads the kind and the owner of the new record, so the header and the code must be filled in
    // by now.
    if (program_t* const prog = claimed_program(function)) claim_program(prog);
    if (is_listed_by_owner(function)) enter_owners_list(function);
    return function;
}

funptr_t* make_indexed_funp(int type, int index, array_t* args, const char* maker) {
    return new_funp({{.type = type, .args = args}, {.index = index}}, current_object, maker);
}

void refuse_pending_replacement(const char* what) {
    if (replace_program_pending(current_object)) {
        error("cannot bind %s to an object with a pending replace_program()\n", what);
    }
}

funptr_t* make_lfun_funp(int index, array_t* args) {
    refuse_pending_replacement("an lfun fp");
    // The operand counts from the running program. Adding function_index_offset makes it an index
    // among the functions of the whole object, which is why it holds for the program of this owner
    // only.
    return make_indexed_funp(FP_LOCAL | FP_NOT_BINDABLE,
                             resolve_alias(current_object->prog, index + function_index_offset),
                             args, "make_lfun_funp");
}

int take_word() {
    // Steps over the two bytes first and then reads them from behind pc.
    pc += 2;
    return load_be16(pc - 2);
}

// The length of the code is at pc, and the code behind it.
funptr_t* make_functional_funp(int num_arg, int num_local, array_t* args, int flag) {
    refuse_pending_replacement("a functional");
    // Must come before the offset is taken, which is that of the first byte after the length. With
    // the length at offset 40 and a value of 10, the code begins at 42 and the constructor goes on
    // at 52.
    const int length = take_word();
    const functional_t code = {
        .prog = current_prog,
        .num_arg = num_arg + (args ? args->size : 0),
        .num_local = num_local,
        .offset = static_cast<uint16_t>(pc - current_prog->program),
        .fio = static_cast<uint16_t>(function_index_offset),
        .vio = static_cast<uint16_t>(variable_index_offset),
        .next = nullptr,
        .link = nullptr,
    };
    pc += length;
    return new_funp({{.type = FP_FUNCTIONAL | flag, .args = args}, {.functional = code}},
                    current_object, "make_functional_funp");
}

funptr_t* make_bound_funp(int type, array_t* args) {
    switch (type & FP_MASK) {
        case FP_LOCAL: return make_lfun_funp(take_word(), args);
        case FP_EFUN: return make_indexed_funp(FP_EFUN, take_word(), args, "make_efun_funp");
        case FP_SIMUL: return make_indexed_funp(FP_SIMUL, take_word(), args, "make_simul_funp");
        // The argument count is read here, before the call, so pc is at the length when
        // make_functional_funp() starts.
        case FP_FUNCTIONAL: return make_functional_funp(*pc++, 0, args, type & FP_NOT_BINDABLE);
        default: fatal("Tried to make unknown type of function pointer.\n");
    }
}

// Whether the code's program lies within prog, at the offsets that the code was made with.
bool lies_within(const functional_t& code, const program_t* prog) {
    // Walks down from prog through the inherited programs and takes off what each level adds.
    // Offsets 12 and 5, less 10 and 4 at the first level and 2 and 1 at the next, come to 0 and 0.
    int function_offset = code.fio;
    int variable_offset = code.vio;
    while (prog != code.prog) {
        // The function lies beyond the inherited ones, so there is no program further down to look
        // in.
        if (function_offset >= prog->last_inherited) return false;
        const inherit_t& inherit = inherit_of_function(prog, function_offset);
        function_offset -= inherit.function_index_offset;
        variable_offset -= inherit.variable_index_offset;
        prog = inherit.prog;
    }
    // Finding the program is not enough. A remainder means that the code was made for another
    // place than this one.
    return function_offset == 0 && variable_offset == 0;
}

}  // namespace

void f_function_constructor() {
    const int type = *pc++;
    if ((type & FP_MASK) == FP_ANONYMOUS) {
        // Each operand is read in a statement of its own, because C++ does not fix the order in
        // which the arguments of a call are evaluated.
        const int num_arg = *pc++;
        const int num_local = *pc++;
        return push_refed_funp(
            make_functional_funp(num_arg, num_local, nullptr, type & FP_NOT_BINDABLE));
    }
    // Any other value than an array stands for no bound arguments. The new pointer takes its own
    // reference to the array before pop_stack() gives up the one on the stack.
    funptr_t* const function = make_bound_funp(type, sp->type == T_ARRAY ? sp->u.arr : nullptr);
    pop_stack();
    push_refed_funp(function);
}

funptr_t* rebind_funp(const funptr_t* function, object_t* owner) {
    // The copy shares the bound array and claims its program once more. If it is of the listed
    // sort, it enters the new owner's list.
    return new_funp(*function, owner, "bind");
}

void drop_funp_owner(funptr_t* function) {
    object_t* const owner = function->hdr.owner;
    if (!owner) return;
    // Fetched while the owner is still held, since free_object() may be the end of it. A
    // functional keeps its claim here, and dealloc_funp() gives it up.
    program_t* const owners_program = function->kind() == FP_LOCAL ? owner->prog : nullptr;
    // The link may point into the owner itself, so the pointer leaves the list before the owner is
    // let go.
    if (is_listed_by_owner(function)) leave_owners_list(function);
    function->hdr.owner = nullptr;
    free_object(owner, "free_funp");
    if (owners_program) release_program(owners_program);
}

void dealloc_funp(funptr_t* function) {
    // Does nothing if the owner was dropped earlier. Otherwise it also releases the program that a
    // local pointer claims, which leaves only a functional's to release below.
    drop_funp_owner(function);
    if (function->hdr.args) free_array(function->hdr.args);
    if (function->kind() == FP_FUNCTIONAL) release_program(function->f.functional.prog);
    debugfree(function);
}

bool replacement_breaks_functionals(const object_t* ob, const program_t* replacement,
                                    int function_offset, int variable_offset) {
    for (const funptr_t* function = ob->functionals; function;
         function = function->f.functional.next) {
        // The stored offsets count from the start of the object's whole program, so they stay
        // right only if the replacement begins at 0 and 0. An object without listed functionals
        // never gets here and may take any replacement.
        if (function_offset != 0 || variable_offset != 0) return true;
        if (!lies_within(function->f.functional, replacement)) return true;
    }
    return false;
}

void mark_funp(const funptr_t* function) {
    // Counts the same references that new_funp() takes, so a new kind of reference has to be added
    // in both places.
    mark_reference(function->hdr.args);
    mark_reference(function->hdr.owner);
    if (program_t* const prog = claimed_program(function)) ++prog->extra_func_ref;
}

}  // namespace varlo
