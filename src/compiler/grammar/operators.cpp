/*
 * Turns the operands of an operator into one parse node, choosing its result type and complaining
 * about operands that do not fit. A complaint does not end the work: a node is built afterwards
 * all the same, so the parser has a tree to go on with. The helpers in the unnamed namespace hold
 * the rules about types, and the make functions apply them. make_and_or passes operands without an
 * array to binary_int_op, which folds two constants through fold_int_op.
 */
#include "compiler/grammar/operators.h"

#include <utility>

#include "base/arithmetic.h"
#include "base/errors.h"
#include "compiler/instructions.h"
#include "compiler/type_checks.h"

namespace varlo {
namespace {

// A number of either kind, or what may turn out to be one.
bool is_int_like(int type) {
    return compatible_types(type, TYPE_INT);
}

bool can_be_ordered(int type) {
    return is_int_like(type) || is_type(type, TYPE_STRING);
}

// The types must be identical, not merely compatible. An int beside a float gives otherwise, which
// is mixed for ?: and && but an array of mixed for & and |.
int common_type(const parse_node_t* a, const parse_node_t* b, int otherwise) {
    return a->type == b->type ? a->type : otherwise;
}

void report_bad_operand(const char* side, int opcode, int type) {
    yyerrorf("Bad %s argument to '%s' : \"%s\"", side, query_instr_name(opcode),
             type_text(type).text);
}

void check_comparable(const char* verdict, const parse_node_t* l, const parse_node_t* r) {
    if (exact_types && !compatible_types2(l->type, r->type)) {
        yyerrorf("%s because of incompatible types %s.", verdict,
                 two_types_text(l->type, r->type).text);
    }
}

// The chain gives at most one message per operator. The last test is for operands that can each be
// ordered but may not fit each other, such as an int and a string.
void check_ordering(int left, int opcode, int right) {
    if (!can_be_ordered(left)) {
        report_bad_operand("left", opcode, left);
    } else if (!can_be_ordered(right)) {
        report_bad_operand("right", opcode, right);
    } else if (!compatible_types2(left, right)) {
        yyerrorf("Arguments to %s do not have compatible types : %s", query_instr_name(opcode),
                 two_types_text(left, right).text);
    }
}

// Beyond the ordinary rule, += may add a string to a target that is int-like, so the target's
// declared type does not settle the matter there.
bool can_assign(int target, int opcode, int value) {
    return compatible_types(value, target) ||
           (opcode == F_ADD_EQ && value == TYPE_STRING && is_int_like(target));
}

int fold_int_op(int a, int opcode, int b) {
    switch (opcode) {
        case F_AND: return a & b;
        case F_OR: return a | b;
        case F_XOR: return a ^ b;
        case F_LSH: return shift_left(a, b);
        case F_RSH: return shift_right(a, b);
        case F_MOD:
            // A zero divisor is reported and the left operand stands in for the result, so 7 % 0
            // folds to 7 and the compile goes on.
            if (b != 0) return wrapping_remainder(a, b);
            yyerror("Modulo by zero constant");
            return a;
        default: fatal("Unknown opcode in binary_int_op()\n");
    }
}

// The type of the result of a unary operator that keeps its operand's type.
int unary_result(int type, bool is_acceptable, const char* complaint) {
    // Without type checks the result is mixed even if the operand's type is known. A refused type
    // ends as mixed too, so it is not carried into the enclosing expression.
    if (!exact_types) return TYPE_MIXED;
    if (is_acceptable) return type;
    type_error(complaint, type);
    return TYPE_MIXED;
}

const char* step_complaint(int opcode) {
    switch (opcode) {
        case F_PRE_INC: return "Bad argument 1 to ++x";
        case F_PRE_DEC: return "Bad argument 1 to --x";
        case F_POST_INC: return "Bad argument 1 to x++";
        default: return "Bad argument 1 to x--";
    }
}

}  // namespace

parse_node_t* make_comma(parse_node_t* l, parse_node_t* r) {
    // pop_value discards what the left side yields, so the value and the type of the whole are
    // those of r.
    return two_values_node(pop_value(l), r, r->type);
}

parse_node_t* make_assignment(parse_node_t* target, int opcode, parse_node_t* value) {
    // Read before do_promotions can replace value, so the node has the type of the value as it was
    // written.
    const int type = value->type;
    if (exact_types && !can_assign(target->type, opcode, type)) {
        yyerrorf("Bad assignment %s.", two_types_text(target->type, type).text);
    }
    // Only a plain = converts the value to the target's type. The compound operators get it
    // unchanged.
    if (opcode == F_ASSIGN) value = do_promotions(value, target->type);
    // The value goes in the left slot and the target in the right, the reverse of their order in
    // the source.
    return binary_node(opcode, type, value, target);
}

parse_node_t* make_conditional(parse_node_t* condition, parse_node_t* then,
                               parse_node_t* otherwise) {
    if (exact_types && !compatible_types2(then->type, otherwise->type)) {
        yywarnf("Types in ?: do not match %s.", two_types_text(then->type, otherwise->type).text);
    }
    // A negated condition loses its F_NOT and the branches trade places: !c ? a : b is built as c
    // ? b : a.
    parse_node_t* node = is_operation(condition, NODE_UNARY_OP, F_NOT)
                             ? if_node(condition->r.expr, otherwise, then)
                             : if_node(condition, then, otherwise);
    node->type = common_type(then, otherwise, TYPE_MIXED);
    return node;
}

parse_node_t* make_logical(parse_node_t* l, int opcode, parse_node_t* r) {
    // In a && b && c the left operand is itself an && node, and it becomes a link of the longer
    // chain. With a || b && c the opcodes differ, so nothing is relinked.
    if (is_operation(l, NODE_LAND_LOR, opcode)) l->kind = NODE_BRANCH_LINK;
    parse_node_t* node = binary_node(opcode, common_type(l, r, TYPE_MIXED), l, r);
    // Set after binary_node has built the node, and it is this kind that the next call looks for
    // in its left operand.
    node->kind = NODE_LAND_LOR;
    return node;
}

parse_node_t* make_and_or(parse_node_t* l, int opcode, parse_node_t* r) {
    if (is_boolean(l) && is_boolean(r)) yywarn("bitwise operation on boolean values.");
    if (!((l->type | r->type) & TYPE_ARRAY)) return binary_int_op(l, opcode, r);

    // An array beside a mixed value passes, since the mixed one may hold an array at run time. An
    // array beside a plain int does not.
    const bool both_may_be_arrays =
        (l->type & r->type & TYPE_ARRAY) || l->type == TYPE_MIXED || r->type == TYPE_MIXED;
    if (exact_types && !both_may_be_arrays) {
        yyerrorf("Incompatible types for %s %s.", query_instr_name(opcode),
                 two_types_text(l->type, r->type).text);
    }
    return binary_node(opcode, common_type(l, r, ARRAY_OF_MIXED), l, r);
}

parse_node_t* binary_int_op(parse_node_t* l, int opcode, parse_node_t* r) {
    if (exact_types && !is_type(l->type, TYPE_INT)) report_bad_operand("left", opcode, l->type);
    if (exact_types && !is_type(r->type, TYPE_INT)) report_bad_operand("right", opcode, r->type);
    // Two constants fold into l, which is returned while r drops out of the tree: for 6 & 3, l
    // becomes 2.
    if (l->kind == NODE_NUMBER) {
        if (r->kind == NODE_NUMBER) {
            l->v.number = fold_int_op(l->v.number, opcode, r->v.number);
            return l;
        }
        // A lone constant moves to the right, so 5 & x becomes x & 5. Shifts and % depend on the
        // order and stay as they are. The swap comes after the complaints, which must name the
        // sides as written.
        if (opcode == F_AND || opcode == F_OR || opcode == F_XOR) std::swap(l, r);
    }
    return binary_node(opcode, TYPE_INT, l, r);
}

parse_node_t* make_equal(parse_node_t* l, parse_node_t* r) {
    check_comparable("== always false", l, r);
    // x == 0 and 0 == x both become !x, which needs no constant operand.
    if (is_zero_constant(l)) return unary_node(F_NOT, TYPE_INT, r);
    if (is_zero_constant(r)) return unary_node(F_NOT, TYPE_INT, l);
    return binary_node(F_EQ, TYPE_INT, l, r);
}

// A test against zero remains a comparison here, because its value can be used: with x at 5, x !=
// 0 is not the same as x. if_statement drops the test where only the truth counts.
parse_node_t* make_not_equal(parse_node_t* l, parse_node_t* r) {
    check_comparable("!= always true", l, r);
    return binary_node(F_NE, TYPE_INT, l, r);
}

parse_node_t* make_ordering(parse_node_t* l, int opcode, parse_node_t* r) {
    if (exact_types) check_ordering(l->type, opcode, r->type);
    return binary_node(opcode, TYPE_INT, l, r);
}

parse_node_t* make_not(parse_node_t* operand) {
    if (operand->kind != NODE_NUMBER) return unary_node(F_NOT, TYPE_INT, operand);
    operand->v.number = !operand->v.number;
    return operand;
}

parse_node_t* make_complement(parse_node_t* operand) {
    if (exact_types && !is_type(operand->type, TYPE_INT)) {
        type_error("Bad argument to ~", operand->type);
    }
    if (operand->kind != NODE_NUMBER) return unary_node(F_COMPL, TYPE_INT, operand);
    operand->v.number = ~operand->v.number;
    return operand;
}

parse_node_t* make_negation(parse_node_t* operand) {
    // Worked out before the folding, so a constant operand goes through the same check, although
    // only the F_NEGATE node uses the type.
    const int type =
        unary_result(operand->type, is_int_like(operand->type), "Bad argument to unary '-'");
    if (operand->kind == NODE_NUMBER) {
        // Plain unary minus would overflow on the smallest int, which has no positive counterpart.
        operand->v.number = wrapping_negate(operand->v.number);
    } else if (operand->kind == NODE_REAL) {
        operand->v.real = -operand->v.real;
    } else {
        return unary_node(F_NEGATE, type, operand);
    }
    return operand;
}

parse_node_t* make_step(int opcode, parse_node_t* target) {
    const bool is_numeric = is_type(target->type, TYPE_INT) || target->type == TYPE_FLOAT;
    return unary_node(opcode, unary_result(target->type, is_numeric, step_complaint(opcode)),
                      target);
}

}  // namespace varlo
