// Calls. Each takes the head of its argument list, which becomes the call's node. A function of the
// program hides a simulated efun of its name, and that hides the efun.
#pragma once

#include "compiler/identifiers.h"
#include "compiler/trees.h"

namespace varlo {

parse_node_t* call_known_name(const ident_hash_elem_t* name, parse_node_t* arguments);
// The name was new when it was read, or comes from inherited_name().
parse_node_t* call_new_or_inherited(char* name, parse_node_t* arguments);
char* inherited_name(const char* parent, char* function);

// These take and return a row of predefs, or -1 after an error.
parse_node_t* call_efun_row(int row, parse_node_t* arguments);
int overridden_efun(char* name);
int permitted_override(int row, const char* name);

parse_node_t* call_through_arrow(parse_node_t* target, char* name, parse_node_t* arguments);
parse_node_t* call_function_value(parse_node_t* function, parse_node_t* arguments);

// The bytecode has one byte for a count of arguments, and one for how many follow a spread.
void check_argument_count(int count, const char* callee);
void check_spread_depth(const parse_node_t* first_element, const char* callee);

}  // namespace varlo
