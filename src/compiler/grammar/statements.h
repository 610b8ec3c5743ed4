// Statements, and the context that says what a break or a continue would leave. A construct that
// changes the context keeps the outer one on the parser's stack and puts it back at its end.
//
// A statement that needs no code is null.
#pragma once

#include "compiler/trees.h"

namespace varlo {

inline constexpr int CTX_LOOP = 0x01;
inline constexpr int CTX_SWITCH = 0x02;
// The sorts of label that the switch has had so far. "case 0" fits among strings too.
inline constexpr int CTX_CASE_STRINGS = 0x04;
inline constexpr int CTX_CASE_NUMBERS = 0x08;
inline constexpr int CTX_CASE_DEFAULT = 0x10;
inline constexpr int CTX_CASE_RANGES = 0x20;
inline constexpr int CTX_FOREACH = 0x40;  // the innermost loop is one
inline constexpr int CTX_GUARDED = 0x80;  // directly inside a catch or a time_expression

int current_context();
void set_context(int bits);
// Returns the outer context.
[[nodiscard]] int enter_context(int bits);

// The code of a construct that can declare variables.
struct scope_t {
    parse_node_t* node;
    int outer_locals;  // how many were in scope where it began
};
scope_t add_to_scope(scope_t scope, parse_node_t* code);
parse_node_t* close_scope(scope_t scope);

parse_node_t* expression_statement(parse_node_t* expr);
parse_node_t* break_statement();
parse_node_t* continue_statement();
parse_node_t* return_statement();
parse_node_t* return_statement(parse_node_t* value);
parse_node_t* if_statement(parse_node_t* condition, parse_node_t* then, parse_node_t* otherwise);

parse_node_t* end_loop(LoopKind kind, int outer_context, parse_node_t* test, parse_node_t* body);
parse_node_t* end_for(int outer_context, parse_node_t* start, parse_node_t* test,
                      parse_node_t* step, parse_node_t* body);
// second is null but in a loop over a mapping.
parse_node_t* foreach_head(parse_node_t* first, parse_node_t* second);
parse_node_t* end_foreach(int outer_context, parse_node_t* head, parse_node_t* collection,
                          parse_node_t* body);

// kind is NODE_CATCH or NODE_TIME_EXPRESSION.
parse_node_t* end_guarded(NodeKind kind, int outer_context, parse_node_t* body);

}  // namespace varlo
