// What the mark_*() walkers tell the heap audit with. Whoever holds a reference marks it once, and
// whoever owns a block that has no count claims it. A walker allocates and frees nothing.
#pragma once

#include "values/lpc.h"

namespace varlo {

// The null pointer is ignored by all that take a pointer to what they mark.
void mark_svalue(const svalue_t* value);
void mark_string(const char* counted);
void mark_reference(array_t* array);
void mark_reference(funptr_t* function);
void mark_reference(object_t* ob);
void mark_callback(string_or_func callback, bool is_pointer);
void claim_block(const void* block, int expected_tag);

}  // namespace varlo
