// How an efun is called. It finds its arguments on the stack, and leaves its result in their place:
//
//     void f_strcmp() {
//         const auto args = efun_arguments();
//         efun_return(args, number_cell(std::strcmp(args[0].u.string, args[1].u.string)));
//     }
//
// The kinds that efuns.def gives have been checked, but for the optional arguments of a call with
// more than three or of an efun that takes any number. A call into LPC that destructs an object
// turns its cells on the stack, an efun's arguments too, into zeros.
#pragma once

#include "compiler/opcodes.h"
#include "values/stack.h"

namespace varlo {

inline int st_num_arg = 0;

// Take them first: any call into LPC overwrites st_num_arg.
inline std::span<svalue_t> efun_arguments() {
    return {sp - st_num_arg + 1, static_cast<size_t>(st_num_arg)};
}

// Pops the arguments and whatever lies above them.
inline void efun_return(std::span<svalue_t> args) {
    pop_down_to(args.data() - 1);
}

// The same, and then pushes the result, whose reference it takes over.
inline void efun_return(std::span<svalue_t> args, svalue_t result) {
    efun_return(args);
    push_refed(result);
}

// The same with the top of the stack as the result.
inline void efun_return_top(std::span<svalue_t> args) {
    efun_return(args, *sp--);
}

inline int optional_number(std::span<const svalue_t> args, size_t position, int otherwise = 0) {
    return position < args.size() ? args[position].u.number : otherwise;
}

// The argument counts from 1. bad_argument() also shows the value and the kinds that were expected.
[[noreturn, gnu::cold]] void bad_arg(int argument, int opcode);
[[noreturn, gnu::cold]] void bad_argument(const svalue_t* value, int expected, int argument,
                                          int opcode);

}  // namespace varlo
