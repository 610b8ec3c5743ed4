// Everything that values/ calls in the folders above it.
#pragma once

namespace varlo {

struct funptr_t;
struct object_t;

// The last reference has gone.
void dealloc_object(object_t* ob, const char* from);
void dealloc_funp(funptr_t* function);

// Logs the call stack. Returns the name of the object whose heart beat is on it, or null.
const char* dump_trace();

// Adds a pattern's error to the output of the editor command that is running.
void ed_regexp_error(const char* message);

}  // namespace varlo
