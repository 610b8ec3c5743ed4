// The swap file, for idle programs and for line numbers. A swapped program keeps its references to
// its strings and parents, so the file means nothing to another process. The ways back in are
// declared in the upcalls.h of the compiler and the interpreter.
#pragma once

#include "compiler/upcalls.h"
#include "interpreter/upcalls.h"

namespace varlo {

// False when the program has to stay in memory.
bool swap(object_t* ob);
// Gives up the place that ob's program has in the file.
void remove_swap_file(object_t* ob);
void unlink_swap_file();
void print_swap_stats(outbuffer_t* out);

}  // namespace varlo
