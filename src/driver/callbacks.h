// Functions that LPC code has left with the driver to be called later, each a name or a pointer.
#pragma once

#include "interpreter/function.h"
#include "interpreter/recovery.h"

namespace varlo {

// A cell with a reference of its own, in which a name is a shared string.
[[nodiscard]] inline svalue_t keep_callback(const svalue_t& function) {
    if (function.type != T_STRING) return copy_of(function);
    return shared_string_cell(make_shared_string(svalue_text(function)));
}

// As apply(), for the callback that the caller has pushed beneath the arguments. That cell keeps it
// alive whatever the call does to its holder, and is popped too. A name is looked up in ob.
inline svalue_t* call_pushed_callback(object_t* ob, int num_arg, int origin) {
    const svalue_t& function = sp[-num_arg];
    svalue_t* result = nullptr;
    if (function.type == T_FUNCTION) {
        result = call_function_pointer(function.u.fp, num_arg);
    } else {
        if (function.u.string[0] == '#') error("Illegal function name.\n");
        result = apply(function.u.string, ob, num_arg, origin);
    }
    pop_stack();
    return result;
}

// Calls a callback with whatever push_arguments() pushes. An error goes no further.
template <class PushArguments>
void safe_call_callback(const svalue_t& function, object_t* ob, PushArguments push_arguments) {
    run_guarded([&] {
        push_svalue(function);
        const svalue_t* const below_arguments = sp;
        push_arguments();
        call_pushed_callback(ob, static_cast<int>(sp - below_arguments), ORIGIN_INTERNAL);
    });
}

}  // namespace varlo
