// __TREE__, which shows LPC code a parse tree as nested arrays.
#pragma once

#include "compiler/trees.h"

namespace varlo {

// Turns destination into the literal that describes expr.
void lpc_tree_form(parse_node_t* expr, parse_node_t* destination);

}  // namespace varlo
