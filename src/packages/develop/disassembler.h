// A program's code as text, for dump_prog(). The operands are decoded by the layouts that
// opcodes.def gives, and an index that is out of range is shown instead of being followed.
#pragma once

#include <cstdio>
#include <string_view>

#include "compiler/program.h"

namespace varlo {

void disassemble(FILE* out, program_t* prog);

// At most so many characters, with each newline as "\n".
void print_on_one_line(FILE* out, std::string_view text, size_t limit);

}  // namespace varlo
