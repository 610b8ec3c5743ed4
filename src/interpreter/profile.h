// How often each instruction and efun has run.
#pragma once

#include "compiler/opcodes.h"

namespace varlo {

inline uint32_t opcode_counts[NUM_OPCODES] = {};

}  // namespace varlo
