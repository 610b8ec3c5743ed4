/*
 * Builds the nodes for x[i] and x[a..b], checks their types, and turns such a node from reading
 * into writing. The bound or index is the left operand and the value it applies to is in r, so
 * make_lvalue() can follow r from the outermost part in to the variable. Ranges come in a form
 * with one bound and a form with two, and the builders prefer the short one where it means the
 * same. Writing needs two bounds, so make_part_writable() puts the second back. Much here relies
 * on the numbering of the opcodes.
 */
#include "compiler/grammar/indexing.h"

#include "compiler/type_checks.h"

namespace varlo {
namespace {

bool is_sequence_type(int type) {
    return type == TYPE_STRING || type == TYPE_BUFFER || (type & TYPE_ARRAY);
}

bool is_constant_below(const parse_node_t* expr, int limit) {
    return expr->kind == NODE_NUMBER && expr->v.number < limit;
}

void check_is_int(const parse_node_t* index, const char* complaint) {
    if (!is_type(index->type, TYPE_INT)) type_error(complaint, index->type);
}

int element_type(int opcode, int type, const parse_node_t* index) {
    // Type checks are off when exact_types is 0, and nothing is known of a mixed value. Both skip
    // the checks.
    if (!exact_types || type == TYPE_MIXED) return TYPE_MIXED;
    if (is_sequence_type(type)) {
        check_is_int(index, "Bad type of index");
        // An element of an int array is an int. A string or a buffer gives an int as well.
        return type & TYPE_ARRAY ? type & ~TYPE_ARRAY : TYPE_INT;
    }
    if (type != TYPE_MAPPING) {
        type_error("Value indexed has a bad type ", type);
    } else if (opcode == F_RINDEX) {
        // The keys of a mapping have no order, so there is no end to count from.
        yyerror("Illegal index for mapping.");
    }
    return TYPE_MIXED;
}

// Null, with an error, when the literal has no such element.
parse_node_t* element_of_literal(int opcode, const parse_node_t* literal, int index) {
    const int size = literal->l.number;
    // For a literal of 3 elements, [<1] gives 3 - 1 = 2, the last, and [<0] gives 3, which is
    // refused. The subtraction is done in 64 bits because index may be the lowest int, which would
    // overflow.
    int64_t position = opcode == F_INDEX ? index : int64_t{size} - index;
    if (position < 0 || position >= size) {
        yyerror("Illegal index to array constant.");
        return nullptr;
    }
    // The elements are chained through r, so position is the number of steps from the first.
    const parse_node_t* element = literal->r.expr;
    while (position-- > 0) element = element->r.expr;
    return element->v.expr;
}

int range_type(int type, const parse_node_t* from, const parse_node_t* to) {
    if (!exact_types) return TYPE_MIXED;
    if (type != TYPE_MIXED && !is_sequence_type(type)) {
        type_error("Bad type of argument used for range: ", type);
        type = TYPE_MIXED;
    }
    check_is_int(from, "Bad type of left index to range operator");
    if (to) check_is_int(to, "Bad type of right index to range operator");
    // A part of a sequence has the type of the whole. A wrong type was made mixed above, so that
    // one mistake does not cause further errors.
    return type;
}

// Turns a range with one bound into one with two. The bounds are computed before the value.
void add_upper_bound(parse_node_t* range, int opcode, parse_node_t* to) {
    range->kind = NODE_TERNARY_OP;
    // The value moves into a new inner node beside the upper bound. From now on the opcode that
    // counts is the inner one, which is where instruction_of() looks for a NODE_TERNARY_OP.
    range->r.expr = binary_node(opcode, TYPE_UNKNOWN, to, range->r.expr);
}

parse_node_t* make_range_node(int opcode, parse_node_t* expr, parse_node_t* from,
                              parse_node_t* to) {
    parse_node_t* range = binary_node(opcode, range_type(expr->type, from, to), from, expr);
    if (to) add_upper_bound(range, opcode, to);
    return range;
}

// F_PLACEHOLDER for a node that could not be a place.
int instruction_of(const parse_node_t* expr) {
    switch (expr->kind) {
        case NODE_OPCODE_1:
        case NODE_UNARY_OP_1:
        case NODE_BINARY_OP: return expr->v.number;
        case NODE_TERNARY_OP: return expr->r.expr->v.number;
        default: return F_PLACEHOLDER;
    }
}

bool is_index(int opcode) {
    return opcode == F_INDEX || opcode == F_RINDEX;
}

// In either form, read or written.
bool is_range(int opcode) {
    // Relies on the range opcodes being adjacent, each writing form among the reading ones.
    return opcode >= F_NN_RANGE && opcode <= F_RE_RANGE;
}

bool is_assignment(int opcode) {
    return opcode >= F_ADD_EQ && opcode <= F_ASSIGN;
}

// Returns the value that the index or the range is taken of.
parse_node_t* make_part_writable(parse_node_t* part) {
    const int opcode = instruction_of(part);
    if (opcode == F_NE_RANGE || opcode == F_RE_RANGE) {
        // x[2..] is written as x[2..<1], where <1 is the last element.
        add_upper_bound(part, opcode == F_NE_RANGE ? F_NR_RANGE : F_RR_RANGE, number_node(1));
    }
    parse_node_t* instruction = part->kind == NODE_TERNARY_OP ? part->r.expr : part;
    // The writing form of an index or range is numbered one above its reading form, so a part must
    // pass through here only once.
    ++instruction->v.number;
    return instruction->r.expr;
}

// The result of an assignment can be indexed and written to, though it is no place itself.
void check_assignment_as_base(const parse_node_t* assignment, bool is_indexed) {
    if (!is_indexed) yyerror("Illegal lvalue, a possible lvalue is (x <assign> y)[a]");
    // The right operand of an assignment is its target, already made writable, which is why
    // is_range() has to know both forms.
    if (is_range(instruction_of(assignment->r.expr))) {
        yyerror("Illegal to have (x[a..b] <assign> y) to be the beginning of an lvalue");
    }
}

}  // namespace

parse_node_t* make_index(int opcode, parse_node_t* expr, parse_node_t* index) {
    if (is_operation(expr, NODE_CALL, F_AGGREGATE) && index->kind == NODE_NUMBER &&
        !has_spread(expr->r.expr)) {
        // A constant index into an array literal is resolved at once. With a spread the positions
        // are unknown until run time, so that case is left out. After an illegal index the
        // ordinary node is still built below.
        if (parse_node_t* found = element_of_literal(opcode, expr, index->v.number)) return found;
    }
    if (opcode == F_INDEX && is_constant_below(index, 0)) {
        yywarn("A negative constant in arr[x] no longer means indexing from the end.  Use arr[<x]");
    }
    return binary_node(opcode, element_type(opcode, expr->type, index), index, expr);
}

parse_node_t* make_range(int opcode, parse_node_t* expr, parse_node_t* from, parse_node_t* to) {
    if (opcode == F_NN_RANGE && expr->type != TYPE_MAPPING && is_constant_below(to, 0)) {
        yywarn(
            "A negative constant as the second element of arr[x..y] no longer means indexing from "
            "the end.  Use arr[x..<y]");
    }
    // In x[a..<1] the range runs to the last element, and with <0 or less the bound lies beyond
    // it. With 5 elements, <1 is 4 and <0 is 5. The form without an upper bound covers all of
    // these.
    if (is_constant_below(to, 2)) {
        if (opcode == F_NR_RANGE) return make_open_range(F_NE_RANGE, expr, from);
        if (opcode == F_RR_RANGE) return make_open_range(F_RE_RANGE, expr, from);
    }
    return make_range_node(opcode, expr, from, to);
}

parse_node_t* make_open_range(int opcode, parse_node_t* expr, parse_node_t* from) {
    return make_range_node(opcode, expr, from, nullptr);
}

// Walks from the outermost index in to the variable, as in x[0][1..2].
parse_node_t* make_lvalue(parse_node_t* expr) {
    bool is_indexed = false;
    bool is_ranged = false;
    parse_node_t* place = expr;
    int opcode = instruction_of(place);
    while (is_index(opcode) || is_range(opcode)) {
        // A range may only be the outermost part. x[0][1..2] passes, as the range comes first in
        // the walk and then the index, but in x[1..2][0] the range is met second and refused.
        if (is_range(opcode) && place != expr) {
            yyerror(is_ranged ? "Can't do range lvalue of range lvalue."
                              : "Can't do indexed lvalue of range lvalue.");
            return expr;
        }
        (is_index(opcode) ? is_indexed : is_ranged) = true;
        // Makes this part writable and steps to what it is taken of, as each level of the nesting
        // needs its writing form.
        place = make_part_writable(place);
        opcode = instruction_of(place);
    }

    if (place->kind == NODE_PARAMETER) {
        // A parameter of a functional has a kind of its own and no opcode, so the kind is changed
        // instead.
        place->kind = NODE_PARAMETER_LVALUE;
    } else if (opcode == F_LOCAL || opcode == F_GLOBAL || opcode == F_MEMBER) {
        // As with the parts, the writing form is the next opcode.
        ++place->v.number;
    } else if (is_assignment(opcode) && place != expr) {
        // Only reached through an index or a range: (x = y)[0] can be a place, but (x = y) by
        // itself falls to the error below.
        check_assignment_as_base(place, is_indexed);
    } else {
        yyerror("Illegal lvalue");
    }
    return expr;
}

}  // namespace varlo
