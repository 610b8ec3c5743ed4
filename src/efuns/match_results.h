// The stack of sscanf and parse_command, the two instructions that fill variables.
#pragma once

#include <algorithm>

#include "values/stack.h"

namespace varlo {

struct match_cells_t {
    svalue_t* result;             // a number
    std::span<svalue_t> matches;  // the first variable's is the last; T_INVALID assigns nothing
    std::span<svalue_t> args;     // on top, for the instruction to pop when it is done
};

// Moves the arguments up to make room for the result and the matches under them.
inline match_cells_t make_room_for_matches(int num_args, int num_lvalues) {
    check_stack_room(num_lvalues + 1);
    svalue_t* result = sp - num_args + 1;
    svalue_t* args = result + 1 + num_lvalues;
    std::copy_backward(result, sp + 1, args + num_args);
    sp = args + num_args - 1;
    *result = const0;
    std::fill(result + 1, args, svalue_t{T_INVALID, 0, {}});
    return {result, {result + 1, args}, {args, sp + 1}};
}

}  // namespace varlo
