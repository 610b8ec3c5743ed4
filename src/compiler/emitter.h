// From the parse trees of a whole file to its bytecode. LPC code can see the shape of the code, so
// there is no freedom here to write better code for the same source.
#pragma once

namespace varlo {

// Writes every function and then the initialiser, and gives each its address.
void generate_program();

}  // namespace varlo
