// #pragma optimize: the last read of a local moves its value out instead of copying it, so that a
// string or an array that has no other holder can be changed in place.
#pragma once

#include "compiler/trees.h"

namespace varlo {

void optimize_function(parse_node_t* body);

}  // namespace varlo
