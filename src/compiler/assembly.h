// The last steps of a compile: the functions get their runtime indexes, and the compile blocks
// become a program.
#pragma once

#include "compiler/compiler.h"

namespace varlo {

// The address of an own declaration whose name an inherited definition has taken. It gets no place
// in the program.
inline constexpr uint16_t DROPPED_FUNCTION = 0xFFFF;

// The runtime index that the next inherited function would get.
int count_inherited_functions();

void handle_functions();
// Of an entry of CB_FUNCTION_DEFS, once handle_functions() has run.
int runtime_index_of(int definition);
void release_function_numbers();

bool tables_fit_program();
// Moves the references out of the compile blocks into a program that nobody holds yet.
program_t* assemble_program();

}  // namespace varlo
