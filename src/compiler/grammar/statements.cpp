/*
 * Builds the nodes of statements and keeps, in one static set of bits, what surrounds the
 * statement being parsed. break_statement and continue_statement read the bits to choose a jump or
 * a complaint. The end functions for loops and guarded blocks put the outer bits back before they
 * build their node, so constructs must be closed in the reverse of the order they were opened.
 * Loop tests and steps of a few common shapes are replaced by single instructions on the way.
 */
#include "compiler/grammar/statements.h"

#include <utility>

#include "compiler/locals.h"
#include "compiler/type_checks.h"

namespace varlo {
namespace {

int context = 0;

parse_node_t* jump_node(ControlJump jump) {
    parse_node_t* node = new_node_no_line();
    node->kind = NODE_CONTROL_JUMP;
    node->v.number = jump;
    return node;
}

// The type slot holds the kind of loop, and step may be null.
parse_node_t* loop_node(LoopKind kind, parse_node_t* test, parse_node_t* step, parse_node_t* body) {
    parse_node_t* node = new_node_no_line();
    node->kind = NODE_LOOP;
    node->type = kind;
    node->v.expr = body;
    node->l.expr = step;
    node->r.expr = test;
    return node;
}

bool is_local(const parse_node_t* expr) {
    return is_operation(expr, NODE_OPCODE_1, F_LOCAL);
}

// A match guarantees that expr->r.expr->l.number is the slot of the local, which both optimizers
// go on to read.
bool steps_a_local(const parse_node_t* expr, int opcode) {
    return is_operation(expr, NODE_UNARY_OP, opcode) &&
           is_operation(expr->r.expr, NODE_OPCODE_1, F_LOCAL_LVALUE);
}

// bound is a slot for F_LOOP_COND_LOCAL and the value itself for F_LOOP_COND_NUMBER.
parse_node_t* loop_condition_node(int opcode, int slot, int bound) {
    parse_node_t* node = opcode_1_node(opcode, TYPE_UNKNOWN, slot);
    node->kind = NODE_OPCODE_2;
    node->r.number = bound;
    return node;
}

// The commonest tests have an instruction each.
parse_node_t* optimize_loop_test(parse_node_t* test) {
    // while (i--) with i in slot 2 becomes F_WHILE_DEC with 2.
    if (steps_a_local(test, F_POST_DEC)) {
        return opcode_1_node(F_WHILE_DEC, TYPE_UNKNOWN, test->r.expr->l.number);
    }
    // Only < with a local on its left qualifies. With i in slot 0, i < 10 becomes
    // F_LOOP_COND_NUMBER with 0 and 10, whereas 10 > i is left alone.
    if (!is_operation(test, NODE_BINARY_OP, F_LT) || !is_local(test->l.expr)) return test;
    const int slot = test->l.expr->l.number;
    const parse_node_t* bound = test->r.expr;
    if (is_local(bound)) return loop_condition_node(F_LOOP_COND_LOCAL, slot, bound->l.number);
    if (bound->kind != NODE_NUMBER) return test;
    return loop_condition_node(F_LOOP_COND_NUMBER, slot, bound->v.number);
}

parse_node_t* optimize_loop_step(parse_node_t* step) {
    // end_for runs the step through pop_value before this, so the form to match is F_INC, not one
    // that yields a value.
    if (!steps_a_local(step, F_INC)) return step;
    return opcode_1_node(F_LOOP_INCR, TYPE_UNKNOWN, step->r.expr->l.number);
}

// For use in conditions only: x != 0 and x are true for the same values, but they are not equal as
// values.
parse_node_t* without_test_against_zero(parse_node_t* condition) {
    if (!is_operation(condition, NODE_BINARY_OP, F_NE)) return condition;
    if (is_zero_constant(condition->r.expr)) return condition->l.expr;
    return is_zero_constant(condition->l.expr) ? condition->r.expr : condition;
}

}  // namespace

int current_context() {
    return context;
}

void set_context(int bits) {
    context = bits;
}

int enter_context(int bits) {
    // The whole set is replaced. An outer bit lasts inside the construct only if the caller
    // includes it in bits, as begin_switch does with CTX_LOOP.
    return std::exchange(context, bits);
}

scope_t add_to_scope(scope_t scope, parse_node_t* code) {
    // scope is a copy, so the joined code exists only in the returned value.
    return {join_nodes(scope.node, code), scope.outer_locals};
}

parse_node_t* close_scope(scope_t scope) {
    pop_locals_down_to(scope.outer_locals);
    return scope.node;
}

parse_node_t* expression_statement(parse_node_t* expr) {
    return two_values_node(pop_value(expr), opcode_node(F_BREAK_POINT));
}

parse_node_t* break_statement() {
    // The order of the tests matters. A guarded block comes first because no jump may leave it,
    // and a switch comes before the loops because begin_switch keeps CTX_LOOP: a break there must
    // leave the switch alone.
    if (context & CTX_GUARDED) {
        yyerror("Cannot break out of catch { } or time_expression { }");
        return nullptr;
    }
    if (context & CTX_SWITCH) return jump_node(JUMP_BREAK_SWITCH);
    if (context & CTX_FOREACH) {
        // The foreach has to be ended by its own instruction before the jump leaves the loop.
        return two_values_node(opcode_node(F_EXIT_FOREACH), jump_node(JUMP_BREAK));
    }
    if (context & CTX_LOOP) return jump_node(JUMP_BREAK);
    yyerror("break statement outside loop");
    return nullptr;
}

parse_node_t* continue_statement() {
    if (context & CTX_GUARDED) {
        yyerror("Cannot continue out of catch { } or time_expression { }");
    } else if (!(context & CTX_LOOP)) {
        yyerror("continue statement outside loop");
    }
    // Returned even after a complaint, whereas a refused break gives null.
    return jump_node(JUMP_CONTINUE);
}

parse_node_t* return_statement() {
    // exact_types is more than a flag: when set, it is the return type that the function's values
    // are checked against.
    if (exact_types && !is_type(exact_types, TYPE_VOID)) {
        yywarn("Non-void functions must return a value.");
    }
    return return_node(nullptr);
}

parse_node_t* return_statement(parse_node_t* value) {
    if (exact_types && !compatible_types(value->type, exact_types)) {
        yyerrorf("Type of returned value doesn't match function return type %s",
                 two_types_text(value->type, exact_types).text);
    }
    // A constant zero is returned in the same way as no value at all, but only after its type has
    // been checked.
    return return_node(is_zero_constant(value) ? nullptr : value);
}

parse_node_t* if_statement(parse_node_t* condition, parse_node_t* then, parse_node_t* otherwise) {
    // With no then branch, if (x != 0) ; else f(); first loses its comparison and then becomes an
    // if on !x around f(). With neither branch the condition is kept for its effects and its value
    // is popped.
    condition = without_test_against_zero(condition);
    if (then) return if_node(condition, then, otherwise);
    if (!otherwise) return pop_value(condition);
    return if_node(unary_node(F_NOT, TYPE_INT, condition), otherwise, nullptr);
}

parse_node_t* end_loop(LoopKind kind, int outer_context, parse_node_t* test, parse_node_t* body) {
    context = outer_context;
    return loop_node(kind, optimize_loop_test(test), nullptr, body);
}

parse_node_t* end_for(int outer_context, parse_node_t* start, parse_node_t* test,
                      parse_node_t* step, parse_node_t* body) {
    context = outer_context;
    step = optimize_loop_step(pop_value(step));
    return two_values_node(start, loop_node(LOOP_TEST_FIRST, optimize_loop_test(test), step, body));
}

parse_node_t* foreach_head(parse_node_t* first, parse_node_t* second) {
    parse_node_t* head = new_node();
    head->kind = NODE_FOREACH;
    head->l.expr = first;
    head->r.expr = second;
    return head;
}

parse_node_t* end_foreach(int outer_context, parse_node_t* head, parse_node_t* collection,
                          parse_node_t* body) {
    context = outer_context;
    head->v.expr = collection;
    // The head, which now holds the collection, comes before the loop, and F_NEXT_FOREACH serves
    // as the test for each round.
    return two_values_node(head,
                           loop_node(LOOP_FOREACH, opcode_node(F_NEXT_FOREACH), nullptr, body));
}

parse_node_t* end_guarded(NodeKind kind, int outer_context, parse_node_t* body) {
    context = outer_context;
    parse_node_t* node = new_node();
    node->kind = kind;
    node->type = TYPE_MIXED;
    node->r.expr = body;
    return node;
}

}  // namespace varlo
