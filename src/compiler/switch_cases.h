// The labels of a switch.
#pragma once

#include "compiler/trees.h"

namespace varlo {

// Sorts and checks the labels that CB_CASES has from index first on, chains them to the switch's
// node, and takes them off CB_CASES.
void prepare_cases(parse_node_t* switch_node, int first);

}  // namespace varlo
