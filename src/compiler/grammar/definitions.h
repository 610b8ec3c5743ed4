// What stands at the top level of a file: inherits, modifier lines, functions with their
// parameters, and global variables.
//
// In all of compiler/grammar/, a char* is a text on the scratchpad that the action consumes, and
// "star" is TYPE_ARRAY or 0. An action that finds an error reports it and still returns something
// that the parse can go on with.
#pragma once

#include "compiler/trees.h"

namespace varlo {

// The two stay apart because DECL_VARARGS is also a bit of a class's index.
struct declared_type_t {
    int modifiers;
    int base;  // TYPE_UNKNOWN when none was written
};

// That of the declaration whose names are being read.
inline declared_type_t current_type = {};
// From the name of a function to the end of its body.
inline bool in_function_definition = false;

struct parameters_t {
    int count;
    bool collects_rest;  // the list ends in "..."
};

void set_global_modifiers(int modifiers);
// False when the file is not loaded. inherit_file then names it, and the parse must stop.
bool inherit_by_name(int modifiers, char* file);

void begin_function(declared_type_t type, int star, const char* name);
// As a prototype, so that its body can call it.
void declare_function(declared_type_t type, int star, const char* name, parameters_t parameters);
// body is null for a prototype, and so is the result.
parse_node_t* end_function(declared_type_t type, int star, char* name, parameters_t parameters,
                           parse_node_t* body);
parse_node_t* with_final_return(parse_node_t* body);

// These three return the parameter's type.
int declare_parameter(int type, int star, char* name);
int declare_nameless_parameter(int type, int star);
int declare_untyped_parameter(char* name);
parameters_t first_parameter(int type);
parameters_t further_parameter(parameters_t list, int type);
parameters_t collect_remaining_arguments(parameters_t list);

void declare_global(int star, char* name);
void initialise_global(int star, char* name, int opcode, parse_node_t* value);
void end_global_declaration(declared_type_t type);

}  // namespace varlo
