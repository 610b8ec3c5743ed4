// Calls by name and by index.
//
// The caller pushes the arguments, the first deepest, and the call pops them whatever happens. Any
// call may destruct, move or reload any object.
#pragma once

#include <optional>

#include "interpreter/interpret.h"

namespace varlo {

// The result of the last apply, master apply or call through a pointer. The next one overwrites it.
inline svalue_t apply_ret_value = const0;

// Moves the top of the stack there.
svalue_t* pop_into_apply_ret_value();

// Takes over a result, and leaves a number in its place.
[[nodiscard]] inline svalue_t take_result(svalue_t* result) {
    const svalue_t value = *result;
    *result = const0;
    return value;
}

// Null when ob has no such function that this origin may call.
svalue_t* apply(const char* name, object_t* ob, int num_arg, int origin);
// The same under a recovery point. Null after an error too.
svalue_t* safe_apply(const char* name, object_t* ob, int num_arg, int origin);
// True with the result on the stack, or false with nothing.
bool apply_low(const char* name, object_t* ob, int num_arg, int origin);
// The results of calling each object, or each object named, in an array.
[[nodiscard]] array_t* call_all_other(array_t* targets, const char* name, int num_arg);

// Calls by runtime index, whatever the function's access, and leaves the result on the stack.
void call_direct(object_t* ob, int index, int origin, int num_arg);
void call_simul_efun(int index, int num_arg);
// Runs the initialisers of ob's global variables.
void call___INIT(object_t* ob);

// The runtime index of a function that can be called. ob's program must be in memory.
std::optional<int> find_function_by_name(object_t* ob, const char* name);
// The name of the program that defines it, or null.
const char* function_exists(const char* name, object_t* ob, bool hidden_too);
bool is_static(const char* name, object_t* ob);

inline uint32_t apply_low_call_others = 0;
inline uint32_t apply_low_cache_hits = 0;
inline uint32_t apply_low_slots_used = 0;
inline uint32_t apply_low_collisions = 0;

void mark_apply_low_cache();

}  // namespace varlo
