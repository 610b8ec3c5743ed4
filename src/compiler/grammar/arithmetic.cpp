// The operators +, -, * and /.
#include "base/arithmetic.h"

#include <functional>
#include <string_view>

#include "base/text.h"
#include "compiler/grammar/operators.h"
#include "compiler/lex.h"
#include "compiler/scratchpad.h"
#include "compiler/type_checks.h"

namespace varlo {
namespace {

// Copying is that much cheaper than reading source text.
constexpr size_t BYTES_COPIED_PER_CHARGE = 16;

bool is_numeric_type(int type) {
    return type == TYPE_INT || type == TYPE_FLOAT;
}

int sum_type(int left, int right) {
    if (!exact_types) return TYPE_MIXED;
    if (left == right) return left;
    if (left == TYPE_MIXED || right == TYPE_MIXED) {
        const int known = left == TYPE_MIXED ? right : left;
        if (known != TYPE_FUNCTION) return known;
        yyerrorf("Bad %s argument to '+' (function)", left == TYPE_MIXED ? "right" : "left");
        return TYPE_MIXED;
    }
    if (is_numeric_type(left) && is_numeric_type(right)) return TYPE_FLOAT;
    if (left == TYPE_STRING && is_numeric_type(right)) return TYPE_STRING;
    if (is_numeric_type(left) && right == TYPE_STRING) return TYPE_STRING;
    if (left & right & TYPE_ARRAY) return ARRAY_OF_MIXED;
    yyerrorf("Invalid argument types to '+' %s", two_types_text(left, right).text);
    return TYPE_MIXED;
}

// What -, * and / take beside numbers, and how they complain.
struct operand_rules_t {
    char symbol;
    bool takes_arrays;
    bool takes_mappings;
    const char* bad_left;
    const char* bad_right;

    bool takes(int type) const {
        return type == TYPE_MIXED || is_numeric_type(type) ||
               (takes_arrays && (type & TYPE_ARRAY)) || (takes_mappings && type == TYPE_MAPPING);
    }
};

constexpr operand_rules_t SUBTRACTION = {'-', true, false, "Bad argument number 1 to '-'",
                                         "Bad argument number 2 to '-'"};
constexpr operand_rules_t MULTIPLICATION = {'*', false, true, "Bad argument number 1 to '*'",
                                            "Bad argument number 2 to '*'"};
constexpr operand_rules_t DIVISION = {'/', false, false, "Bad argument 1 to '/'",
                                      "Bad argument 2 to '/'"};

int result_type(const operand_rules_t& rules, int left, int right) {
    if (!exact_types) return TYPE_MIXED;
    if (left == right || left == TYPE_MIXED || right == TYPE_MIXED) {
        const int known = left == TYPE_MIXED ? right : left;
        if (rules.takes(known)) return known;
        type_error(left == TYPE_MIXED ? rules.bad_right : rules.bad_left, known);
        return TYPE_MIXED;
    }
    if (is_numeric_type(left) && is_numeric_type(right)) return TYPE_FLOAT;
    if (rules.takes_arrays && (left & right & TYPE_ARRAY)) return ARRAY_OF_MIXED;
    yyerrorf("Invalid types to '%c' %s", rules.symbol, two_types_text(left, right).text);
    return TYPE_MIXED;
}

bool is_constant(const parse_node_t* node) {
    return node->kind == NODE_NUMBER || node->kind == NODE_REAL;
}

float real_value(const parse_node_t* constant) {
    return constant->kind == NODE_REAL ? constant->v.real : static_cast<float>(constant->v.number);
}

// The result goes into the first of the two constants that is of its kind.
template <class OnReals>
parse_node_t* fold(parse_node_t* l, parse_node_t* r, int on_numbers(int, int), OnReals on_reals) {
    if (l->kind == NODE_NUMBER && r->kind == NODE_NUMBER) {
        l->v.number = on_numbers(l->v.number, r->v.number);
        return l;
    }
    parse_node_t* result = l->kind == NODE_REAL ? l : r;
    result->v.real = on_reals(real_value(l), real_value(r));
    return result;
}

parse_node_t* fold_strings(parse_node_t* l, const parse_node_t* r) {
    const std::string_view left = mem_block<CB_STRINGS>[l->v.number];
    const std::string_view right = mem_block<CB_STRINGS>[r->v.number];
    const size_t length = left.size() + right.size();
    // Each step of a long chain copies all that came before it.
    if (!charge_input(length / BYTES_COPIED_PER_CHARGE)) return l;

    char* joined = scratch_alloc(length + 1);
    strput(strput(joined, joined + length + 1, left), joined + length + 1, right);
    // The higher slot first, so that the table can shrink by both.
    free_prog_string(std::max(l->v.number, r->v.number));
    free_prog_string(std::min(l->v.number, r->v.number));
    l->v.number = store_prog_string(joined);
    scratch_free(joined);
    return l;
}

// The order of the operands matters when a string is one of them.
bool may_be_string(int type) {
    return type == TYPE_STRING || type == TYPE_MIXED || type == TYPE_UNKNOWN;
}

}  // namespace

parse_node_t* make_sum(parse_node_t* l, parse_node_t* r) {
    const int type = sum_type(l->type, r->type);
    if (is_zero_constant(l) && is_numeric_type(r->type)) return r;
    if (is_constant(l)) {
        if (is_constant(r)) return fold(l, r, wrapping_add, std::plus{});
        if (!may_be_string(r->type)) return binary_node(F_ADD, type, r, l);
    } else if (l->kind == NODE_STRING && r->kind == NODE_STRING) {
        return fold_strings(l, r);
    } else if (is_zero_constant(r) && is_numeric_type(l->type)) {
        return l;
    }
    return binary_node(F_ADD, type, l, r);
}

parse_node_t* make_difference(parse_node_t* l, parse_node_t* r) {
    const int type = result_type(SUBTRACTION, l->type, r->type);
    if (is_zero_constant(l)) return unary_node(F_NEGATE, r->type, r);
    if (is_constant(l) && is_constant(r)) return fold(l, r, wrapping_subtract, std::minus{});
    return binary_node(F_SUBTRACT, type, l, r);
}

parse_node_t* make_product(parse_node_t* l, parse_node_t* r) {
    const int type = result_type(MULTIPLICATION, l->type, r->type);
    if (!is_constant(l)) return binary_node(F_MULTIPLY, type, l, r);
    if (!is_constant(r)) return binary_node(F_MULTIPLY, type, r, l);
    return fold(l, r, wrapping_multiply, std::multiplies{});
}

parse_node_t* make_quotient(parse_node_t* l, parse_node_t* r) {
    const int type = result_type(DIVISION, l->type, r->type);
    if (!is_constant(l) || !is_constant(r)) return binary_node(F_DIVIDE, type, l, r);
    if (real_value(r) != 0) return fold(l, r, wrapping_divide, std::divides{});
    yyerror("Divide by zero in constant");
    return l;
}

}  // namespace varlo
