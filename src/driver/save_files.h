// An object's variables in a file. A save replaces the old file whole or not at all.
#pragma once

#include "values/object_record.h"

namespace varlo {

bool save_object(object_t* ob, const char* file, bool save_zeros);
bool restore_object(object_t* ob, const char* file, bool noclear);

// The runtime index of a global variable, or -1.
int find_global_variable(const program_t* prog, const char* name, bool saved_only);

}  // namespace varlo
