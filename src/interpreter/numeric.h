// What the binary operators compute from two ints or two floats. With a constant opcode each of
// these folds to the one operation.
#pragma once

#include "base/arithmetic.h"
#include "compiler/opcodes.h"
#include "values/lpc.h"

namespace varlo {

inline constexpr uint16_t T_NUMERIC = T_NUMBER | T_REAL;

// Of an int or a float.
constexpr float as_real(const svalue_t& value) {
    return value.type == T_REAL ? value.u.real : static_cast<float>(value.u.number);
}

constexpr bool both_numeric(const svalue_t& a, const svalue_t& b) {
    return (a.type & T_NUMERIC) && (b.type & T_NUMERIC);
}

constexpr bool divides(int opcode) {
    return opcode == F_DIVIDE || opcode == F_MOD;
}

constexpr bool takes_reals(int opcode) {
    return opcode == F_ADD || opcode == F_SUBTRACT || opcode == F_MULTIPLY || opcode == F_DIVIDE;
}

// The other operators hand their left operand's undefined mark on to the result.
constexpr bool clears_undefined_mark(int opcode) {
    return opcode == F_ADD || opcode == F_AND;
}

// The operator within an assignment such as +=.
constexpr int plain_operator(int assignment) {
    switch (assignment) {
        case F_SUB_EQ: return F_SUBTRACT;
        case F_AND_EQ: return F_AND;
        case F_OR_EQ: return F_OR;
        case F_XOR_EQ: return F_XOR;
        case F_LSH_EQ: return F_LSH;
        case F_RSH_EQ: return F_RSH;
        case F_MULT_EQ: return F_MULTIPLY;
        case F_DIV_EQ: return F_DIVIDE;
        case F_MOD_EQ: return F_MOD;
        default: return F_ADD;
    }
}

// A divisor must not be 0.
[[gnu::always_inline]] constexpr int compute(int opcode, int a, int b) {
    switch (opcode) {
        case F_ADD: return wrapping_add(a, b);
        case F_SUBTRACT: return wrapping_subtract(a, b);
        case F_MULTIPLY: return wrapping_multiply(a, b);
        case F_DIVIDE: return wrapping_divide(a, b);
        case F_MOD: return wrapping_remainder(a, b);
        case F_AND: return a & b;
        case F_OR: return a | b;
        case F_XOR: return a ^ b;
        case F_LSH: return shift_left(a, b);
        default: return shift_right(a, b);
    }
}

[[gnu::always_inline]] constexpr float compute(int opcode, float a, float b) {
    switch (opcode) {
        case F_ADD: return a + b;
        case F_SUBTRACT: return a - b;
        case F_MULTIPLY: return a * b;
        default: return a / b;
    }
}

template <class Operand>
[[gnu::always_inline]] constexpr bool relation_holds(int opcode, Operand a, Operand b) {
    switch (opcode) {
        case F_EQ: return a == b;
        case F_NE: return a != b;
        case F_LT: return a < b;
        case F_LE: return a <= b;
        case F_GT: return a > b;
        default: return a >= b;
    }
}

}  // namespace varlo
