// An object's variables in a file: a comment that names the object, and then a line with the name
// and the value text of each variable that is not static. A save replaces the old file whole or not
// at all.
#pragma once

#include "values/object_record.h"

namespace varlo {

// Both work on the current object, and ask the master first. They raise when it refuses, and are
// false when the file could not be written or read.
bool save_object(const char* file, bool save_zeros);
bool restore_object(const char* file, bool noclear);

// The runtime index of the first global variable with this name, or -1.
int find_global_variable(const program_t* prog, const char* name);

}  // namespace varlo
