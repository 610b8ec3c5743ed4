// Declaring local variables, and naming a local or a global in code.
#pragma once

#include "compiler/grammar/definitions.h"
#include "compiler/identifiers.h"

namespace varlo {

// A copy of a name that has a meaning and is about to be declared as a local.
char* name_for_local(const ident_hash_elem_t* name);
int type_of_local(int slot);

// Returns the type that was current. An initial value can have declarations of its own inside it,
// so the caller puts that back at the end.
declared_type_t begin_local_declaration(int type);
void declare_local(int star, char* name);
parse_node_t* initialise_local(int star, char* name, int opcode, parse_node_t* value);

// In the head of a for or a foreach. Returns the slot.
int declare_loop_variable(int type, int star, char* name);
parse_node_t* initialise_loop_variable(int slot, int opcode, parse_node_t* value);

parse_node_t* read_variable(const ident_hash_elem_t* name);
parse_node_t* read_global(int index);
parse_node_t* undefined_variable(const char* name);

// These are lvalues.
parse_node_t* local_lvalue(int slot);
parse_node_t* foreach_variable(const ident_hash_elem_t* name);
parse_node_t* unknown_foreach_variable(const char* name);

}  // namespace varlo
