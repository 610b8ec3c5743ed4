// Defining a class, naming one, making an instance and reaching a member. While a definition is
// read, its members are collected as if they were local variables.
#pragma once

#include "compiler/trees.h"

namespace varlo {

// Returns what end_class() takes.
int begin_class(char* name);
void declare_member(int star, char* name);
void end_class(int opened);

// TYPE_MIXED, with an error, when there is no such class.
int class_type(const char* name);

// An initialiser has the member's name in l and the value in v. They are chained through r, from
// the last that was written to the first.
parse_node_t* member_initialiser(char* name, parse_node_t* value);
parse_node_t* new_instance(const char* class_name, parse_node_t* initialisers);

parse_node_t* member_access(parse_node_t* instance, char* name);

}  // namespace varlo
