// Indexes and ranges, and turning a place that would be read into one that is written.
#pragma once

#include "compiler/trees.h"

namespace varlo {

// opcode is F_INDEX or F_RINDEX.
parse_node_t* make_index(int opcode, parse_node_t* expr, parse_node_t* index);
parse_node_t* make_range(int opcode, parse_node_t* expr, parse_node_t* from, parse_node_t* to);
// opcode is F_NE_RANGE or F_RE_RANGE.
parse_node_t* make_open_range(int opcode, parse_node_t* expr, parse_node_t* from);

// Changes expr in place and returns it.
parse_node_t* make_lvalue(parse_node_t* expr);

}  // namespace varlo
