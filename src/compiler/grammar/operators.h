// The operators: the type of each result, the complaints about operands, and the folding of
// constants. Types are checked only while exact_types is set; the folding is the same either way.
//
// An operand may be changed in place and returned as the result.
#pragma once

#include "compiler/trees.h"

namespace varlo {

parse_node_t* make_comma(parse_node_t* l, parse_node_t* r);
parse_node_t* make_assignment(parse_node_t* target, int opcode, parse_node_t* value);
parse_node_t* make_conditional(parse_node_t* condition, parse_node_t* then,
                               parse_node_t* otherwise);
// && and ||.
parse_node_t* make_logical(parse_node_t* l, int opcode, parse_node_t* r);
// & and |, which take arrays too.
parse_node_t* make_and_or(parse_node_t* l, int opcode, parse_node_t* r);
// %, &, |, ^, << and >> of integers.
parse_node_t* binary_int_op(parse_node_t* l, int opcode, parse_node_t* r);

parse_node_t* make_equal(parse_node_t* l, parse_node_t* r);
parse_node_t* make_not_equal(parse_node_t* l, parse_node_t* r);
parse_node_t* make_ordering(parse_node_t* l, int opcode, parse_node_t* r);

parse_node_t* make_not(parse_node_t* operand);
parse_node_t* make_complement(parse_node_t* operand);
parse_node_t* make_negation(parse_node_t* operand);
// ++ and --, before or after.
parse_node_t* make_step(int opcode, parse_node_t* target);

// These four are in arithmetic.cpp.
parse_node_t* make_sum(parse_node_t* l, parse_node_t* r);
parse_node_t* make_difference(parse_node_t* l, parse_node_t* r);
parse_node_t* make_product(parse_node_t* l, parse_node_t* r);
parse_node_t* make_quotient(parse_node_t* l, parse_node_t* r);

}  // namespace varlo
