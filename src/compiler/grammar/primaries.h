// The literals of arrays, mappings and trees, and the two forms that look like calls but assign to
// their arguments.
#pragma once

#include "compiler/trees.h"

namespace varlo {

// Each turns the head of a list into the literal.
parse_node_t* array_literal(parse_node_t* head);
parse_node_t* mapping_literal(parse_node_t* head);
parse_node_t* tree_literal(parse_node_t* code);

// A list of lvalues has a head with the count in v. The r slots chain the elements to it, and each
// element's l is the lvalue.
parse_node_t* prepend_lvalue(parse_node_t* lvalue, parse_node_t* head);
parse_node_t* make_sscanf(parse_node_t* text, parse_node_t* format, parse_node_t* lvalues);
parse_node_t* make_parse_command(parse_node_t* command, parse_node_t* objects,
                                 parse_node_t* pattern, parse_node_t* lvalues);

}  // namespace varlo
