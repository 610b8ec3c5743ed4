// The functions behind the efuns, one for each row of compiler/efuns.def. interpreter/arguments.h
// says how they are called.
#pragma once

#include "interpreter/arguments.h"
#include "interpreter/function.h"

namespace varlo {

inline function_to_call_t process_efun_callback(std::span<svalue_t> args, int opcode) {
    function_to_call_t callback;
    st_num_arg = static_cast<int>(args.size());
    process_efun_callback(1, &callback, opcode);
    return callback;
}

#define EFUN(name, signature, summary) void f_##name();
#define ALIAS(name, target, signature, summary)
#include "compiler/efuns.def"

}  // namespace varlo
