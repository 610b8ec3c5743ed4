// Function pointers, and the callbacks that efuns take.
#pragma once

#include "compiler/opcodes.h"
#include "interpreter/apply.h"

namespace varlo {

struct funptr_hdr_t {
    uint32_t ref = 1;
    uint32_t extra_ref = 0;
    int type = 0;               // an FP_* kind, perhaps with FP_NOT_BINDABLE
    object_t* owner = nullptr;  // counted; null once reclaim_objects() has found it destructed
    array_t* args = nullptr;    // the bound arguments, or null
};

struct functional_t {
    program_t* prog;  // counted in func_ref
    int num_arg;      // the bound values included
    int num_local;
    uint16_t offset;
    uint16_t fio;
    uint16_t vio;
    // Under FP_NOT_BINDABLE, its place among the owner's functionals.
    funptr_t* next;
    funptr_t** link;
};

struct funptr_t {
    funptr_hdr_t hdr;
    union {
        // An opcode, a simulated efun, or a runtime index in the owner's program. The last is
        // counted in that program's func_ref.
        int index;
        functional_t functional;
    } f;

    int kind() const { return hdr.type & FP_MASK; }
};

inline void free_funp(funptr_t* function) {
    if (--function->hdr.ref == 0) dealloc_funp(function);
}

// F_FUNCTION_CONSTRUCTOR: pushes the pointer that the operands at pc describe, and steps over them.
void f_function_constructor();

// A copy that runs in another object.
[[nodiscard]] funptr_t* rebind_funp(const funptr_t* function, object_t* owner);
// Lets go of an owner that is destructed.
void drop_funp_owner(funptr_t* function);

// Whether inline code that ob owns, and that reaches its variables or functions, would find others
// or lose its program if ob's program were replaced by the inherited one at these offsets.
bool replacement_breaks_functionals(const object_t* ob, const program_t* replacement,
                                    int function_offset, int variable_offset);

// Puts the array's items from start on before the arguments on the stack. Returns the new count.
int merge_arg_lists(int num_arg, const array_t* array, int start);

// As apply() and safe_apply(). The pointer is held while it runs.
svalue_t* call_function_pointer(funptr_t* function, int num_arg);
svalue_t* safe_call_function_pointer(funptr_t* function, int num_arg);

// An efun's callback. It points into the efun's arguments and holds no references.
struct function_to_call_t {
    object_t* ob;  // null for a function pointer
    string_or_func f;
    int narg;  // further arguments for each call
    svalue_t* args;
};

// Reads the callback that begins at an efun's second argument.
function_to_call_t process_efun_callback(std::span<svalue_t> args, int opcode);
// As apply(), with the num_arg values that the efun has pushed.
svalue_t* call_efun_callback(const function_to_call_t* callback, int num_arg);

void mark_funp(const funptr_t* function);

}  // namespace varlo
