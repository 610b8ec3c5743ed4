// The functions and global variables of the file being compiled, its own and those it inherits.
#pragma once

#include "compiler/compiler.h"

namespace varlo {

// The index in CB_FUNCTION_DEFS, or -1 when the declaration is refused or ignored. The types of the
// parameters are those of the first locals.
int define_new_function(const char* name, int num_arg, int num_local, int flags, int type);
// In this program's numbering of classes.
int return_type_of(const compiler_temp_t& definition);

// The runtime index.
int define_new_variable(const char* name, int type);

// For a global that is inherited, or whose shared name the caller keeps.
int define_variable(const char* name, int type);

// Takes in a program's classes, variables and functions. Returns the runtime index that the
// program's initialiser has in it, or -1 when it has none or the inherit was refused.
int inherit_program(program_t* parent, int modifiers);

// The functions that two inherits brought and the file has not defined itself.
void show_overload_warnings();
void release_overload_warnings();

// Completes a call written "::name" or "parent::name", which is given with one more ":" in front.
void arrange_call_inherited(const char* name, parse_node_t* node);

}  // namespace varlo
