// Recovery points: where an LPC error ends.
//
// An error restores the stacks first and jumps second, so that the clean-up cells on the evaluator
// stack run while the native frames that pushed them still exist.
#pragma once

#include "values/lpc.h"

namespace varlo {

// What the innermost catch will yield.
inline svalue_t catch_value = const0;

// Whether the innermost recovery point is that of a catch.
bool error_will_be_caught();
// Goes to the innermost recovery point. Having none is fatal.
[[noreturn]] void unwind_to_recovery_point();

// F_CATCH: runs the body at pc, pushes what the catch yields, and goes on at end. Returns false
// instead when a return statement has left the body, with the function's result on top of the
// stack.
bool do_catch(const uint8_t* end);

bool run_guarded_function(void (*function)(void*), void* context, int num_arg);

// Runs body under a recovery point. Returns false when an LPC error ended it, or when the call
// stack was too full to begin. The num_arg topmost cells belong to the body, and are gone in those
// cases.
template <class Body>
bool run_guarded(Body body, int num_arg = 0) {
    return run_guarded_function([](void* context) { (*static_cast<Body*>(context))(); }, &body,
                                num_arg);
}

}  // namespace varlo
