// How much memory values and objects take.
#pragma once

#include "values/lpc.h"

namespace varlo {

// An estimate of the bytes in an object's variables.
int data_size(const object_t* ob);
// Writes a line about each object to a file, if the master allows it.
void dumpstat(const char* file);
// The same for the live blocks with this tag, or all for 0. Returns a summary.
[[nodiscard]] svalue_t dump_debugmalloc(const char* file, int mask);
// Appends a table of the live blocks and their bytes, by class and by kind.
void add_block_totals(outbuffer_t* out);

}  // namespace varlo
