// The call of an efun, from an instruction or through a pointer.
#pragma once

#include "compiler/instructions.h"
#include "compiler/types.h"
#include "interpreter/arguments.h"
#include "interpreter/upcalls.h"

namespace varlo {

inline bool efun_has_result(int opcode) {
    return instrs[opcode].ret_type != TYPE_NOVALUE;
}

// The arguments are on the stack. The kinds of the first num_checked of them are tested.
[[gnu::always_inline]] inline void call_efun(int opcode, int num_arg, int num_checked) {
    const uint16_t* const kinds = instrs[opcode].type;
    const svalue_t* const arguments = sp - num_arg + 1;
    for (int i = 0; i < num_checked; ++i) {
        if (!(arguments[i].type & kinds[i])) bad_argument(&arguments[i], kinds[i], i + 1, opcode);
    }
    st_num_arg = num_arg;
    efun_table[opcode - EFUN_BASE]();
    if (INTERNAL_CHECKS && sp != (efun_has_result(opcode) ? arguments : arguments - 1)) {
        fatal("Bad stack after efun. Instruction %d, num arg %d\n", opcode - ONEARG_MAX, num_arg);
    }
}

}  // namespace varlo
