// An expression whose value nobody uses is cut down to its side effects. An operator is not one of
// them, even if it could have raised an error.
#include <utility>

#include "compiler/compiler.h"
#include "compiler/trees.h"

namespace varlo {
namespace {

// A chain such as x[0][0][0]... nests without limit. From this depth on an expression is computed
// whole and then dropped, which needs no further recursion.
constexpr int MAX_REDUCTION_DEPTH = 1000;

// Returns what is left of expr once its value is dropped, or null when nothing is left. Nodes are
// rewritten in place, so after the call a caller must use the result and not the tree it passed
// in.
parse_node_t* reduce(parse_node_t* expr, int depth);

// The fallback for an expression that cannot be taken apart: it is computed in full and F_POP then
// removes its value.
parse_node_t* popped(parse_node_t* expr) {
    return unary_node(F_POP, TYPE_UNKNOWN, expr);
}

parse_node_t* with_opcode(parse_node_t* expr, int opcode) {
    expr->v.number = opcode;
    return expr;
}

// The node itself holds what is left of its two operands, if both leave something.
parse_node_t* keep_remains(parse_node_t* expr, parse_node_t* l, parse_node_t* r) {
    // With a single survivor the operator node drops out of the tree, and null means that neither
    // side had an effect.
    if (!l || !r) return l ? l : r;
    expr->kind = NODE_TWO_VALUES;
    expr->l.expr = l;
    expr->r.expr = r;
    return expr;
}

parse_node_t* reduce_operands(parse_node_t* expr, int depth) {
    return keep_remains(expr, reduce(expr->l.expr, depth), reduce(expr->r.expr, depth));
}

// Arithmetic operators are recognised by their place between F_ADD and F_RSH, so an opcode
// numbered into that range is treated as free of effects of its own.
bool is_infix_operator(const parse_node_t* expr) {
    return is_comparison(expr) ||
           (expr->kind == NODE_BINARY_OP && expr->v.number >= F_ADD && expr->v.number <= F_RSH);
}

// The same for a + b + c + ..., without recursion: the way down turns each l round to point back
// up.
parse_node_t* reduce_chain(parse_node_t* expr, int depth) {
    // For (a + b) + c the way down visits the outer node and then the inner one, and stops at a.
    // The way up handles b and then c, so the effects stay in the order a, b, c.
    parse_node_t* above = nullptr;
    while (is_infix_operator(expr)) {
        parse_node_t* left = std::exchange(expr->l.expr, above);
        above = std::exchange(expr, left);
    }
    parse_node_t* effects = reduce(expr, depth);
    while (above) {
        // The way back is read from l before keep_remains() may overwrite that field. The link can
        // then serve as a NODE_TWO_VALUES node.
        parse_node_t* link = std::exchange(above, above->l.expr);
        effects = keep_remains(link, effects, reduce(link->r.expr, depth));
    }
    return effects;
}

// The elements hang from r as a list, each with its expression in v. The literal itself is
// dropped, and an empty one gives null.
parse_node_t* reduce_array(parse_node_t* literal, int depth) {
    parse_node_t* effects = nullptr;
    for (parse_node_t* element = literal->r.expr; element; element = element->r.expr) {
        effects = join_nodes(effects, reduce(element->v.expr, depth));
    }
    return effects;
}

// Each element holds a pair, whose key in l is reduced before its value in r.
parse_node_t* reduce_mapping(parse_node_t* literal, int depth) {
    parse_node_t* effects = nullptr;
    for (parse_node_t* element = literal->r.expr; element; element = element->r.expr) {
        const parse_node_t* pair = element->v.expr;
        effects = join_nodes(effects, reduce(pair->l.expr, depth));
        effects = join_nodes(effects, reduce(pair->r.expr, depth));
    }
    return effects;
}

// The value to assign is in l and the target in r. Both results are opcodes that leave no value
// behind, so no pop is added.
parse_node_t* reduce_assignment(parse_node_t* expr) {
    const parse_node_t* target = expr->r.expr;
    if (!is_operation(target, NODE_OPCODE_1, F_LOCAL_LVALUE)) {
        return with_opcode(expr, F_VOID_ASSIGN);
    }
    expr->kind = NODE_UNARY_OP_1;
    // The value moves to r first, because l is then given the number of the local variable.
    expr->r.expr = expr->l.expr;
    expr->l.number = target->l.number;
    return with_opcode(expr, F_VOID_ASSIGN_LOCAL);
}

parse_node_t* reduce_instruction(parse_node_t* expr, int depth) {
    if (is_infix_operator(expr)) return reduce_chain(expr, depth);
    switch (expr->v.number) {
        case F_AGGREGATE: return reduce_array(expr, depth);
        case F_AGGREGATE_ASSOC: return reduce_mapping(expr, depth);
        case F_INDEX:
        case F_RINDEX:
        case F_NE_RANGE:
        case F_RE_RANGE: return reduce_operands(expr, depth);
        // These have a single operand, in r, and do nothing else that must be kept.
        case F_MEMBER:
        case F_NOT:
        case F_NEGATE:
        case F_COMPL: return reduce(expr->r.expr, depth);
        // The prefix and postfix forms differ in the value they yield, which is dropped here, so
        // one opcode serves both.
        case F_PRE_INC:
        case F_POST_INC: return with_opcode(expr, F_INC);
        case F_PRE_DEC:
        case F_POST_DEC: return with_opcode(expr, F_DEC);
        case F_LOCAL:
        case F_GLOBAL: return nullptr;
        case F_ADD_EQ: return with_opcode(expr, F_VOID_ADD_EQ);
        case F_ASSIGN: return reduce_assignment(expr);
        // An opcode not listed above may have effects, so it is kept whole.
        default: return popped(expr);
    }
}

// The condition is in v. While either branch leaves something, the condition is kept whole, since
// its value still chooses the branch: c ? 0 : f() keeps c and the call. If both branches vanish,
// what remains is the effects of c.
parse_node_t* reduce_conditional(parse_node_t* expr, int depth) {
    expr->l.expr = reduce(expr->l.expr, depth);
    expr->r.expr = reduce(expr->r.expr, depth);
    return expr->l.expr || expr->r.expr ? expr : reduce(expr->v.expr, depth);
}

parse_node_t* reduce(parse_node_t* expr, int depth) {
    if (!expr) return nullptr;
    if (++depth > MAX_REDUCTION_DEPTH) return popped(expr);
    switch (expr->kind) {
        // The value is that of the right half, so that half is the one reduced. If nothing remains
        // of it, the left half stands alone.
        case NODE_TWO_VALUES:
            expr->r.expr = reduce(expr->r.expr, depth);
            return expr->r.expr ? expr : expr->l.expr;
        case NODE_OPCODE_1:
        case NODE_UNARY_OP:
        case NODE_UNARY_OP_1:
        case NODE_BINARY_OP:
        case NODE_CALL: return reduce_instruction(expr, depth);
        case NODE_TERNARY_OP:  // a range with two bounds
            // The operands are l and the two below r. The node at r is reused to hold its own two
            // remains, and this one to join them to what l leaves.
            return keep_remains(expr, reduce(expr->l.expr, depth),
                                reduce_operands(expr->r.expr, depth));
        case NODE_IF: return reduce_conditional(expr, depth);
        case NODE_PARAMETER:
        case NODE_ANON_FUNC:
        case NODE_REAL:
        case NODE_NUMBER:
        case NODE_STRING:
        case NODE_FUNCTION: return nullptr;
        case NODE_EFUN:
            // An efun without the flag leaves a value to pop. With it there is nothing to pop, and
            // the flag is cleared because the result is no longer used.
            if (!(expr->v.number & VOID_RESULT_USED)) return popped(expr);
            return with_opcode(expr, expr->v.number & ~VOID_RESULT_USED);
        default: return popped(expr);
    }
}

}  // namespace

parse_node_t* insert_pop_value(parse_node_t* expr) {
    return reduce(expr, 0);
}

// Like insert_pop_value(), but warns when nothing is left. A null expr passes without a warning.
parse_node_t* pop_value(parse_node_t* expr) {
    parse_node_t* effects = insert_pop_value(expr);
    if (expr && !effects) {
        // The expression can still be examined here: a reduction that ends in null has not changed
        // the kind or opcode of the node it was given.
        yywarn(is_comparison(expr) ? "Value of conditional expression is unused"
                                   : "Expression has no side effects, and the value is unused");
    }
    return effects;
}

// Starts at the elements, since the literal itself would otherwise be the thing reduced, and gives
// no warning when they leave nothing.
parse_node_t* throw_away_call(parse_node_t* literal) {
    return reduce_array(literal, 0);
}

parse_node_t* throw_away_mapping(parse_node_t* literal) {
    return reduce_mapping(literal, 0);
}

}  // namespace varlo
