// The operators that change their target. Each function here finds the right operand on top of the
// stack, with the lvalue already popped, and leaves the value of the expression in its place.
#include "compiler/instructions.h"
#include "interpreter/arguments.h"
#include "interpreter/lvalues.h"
#include "interpreter/numeric.h"
#include "interpreter/operators.h"
#include "values/buffer.h"
#include "values/mapping.h"

namespace varlo {
namespace {

[[noreturn]] void bad_side(const char* side, int opcode) {
    error("Bad %s type to %s\n", side, query_instr_name(opcode));
}

// The right operand counts as argument 2 in the message.
void expect_operand(int kinds, int opcode) {
    if (!(sp->type & kinds)) bad_argument(sp, kinds, 2, opcode);
}

// Gives the expression the target's new value: the right operand is released and a copy put in its
// cell. It serves the kinds whose helper leaves the operand on the stack.
void yield_target(const svalue_t* target) {
    release_cell(sp);
    copy_cell(sp, target);
}

// An int target stays an int. The value of -= and *= is a float all the same.
void change_in_reals(int operation, svalue_t* target) {
    // Two ints are computed through float as well. For an int target of 7, -= 2 stores the int 5
    // and yields 5.0, while += 2 stores 9 and yields the int 9. The operand on the stack is a
    // number here, so its cell can be overwritten without a release.
    const float result = compute(operation, as_real(*target), as_real(*sp));
    if (target->type == T_REAL) {
        set_real(target, result);
        return set_real(sp, result);
    }
    change_number(target, real_to_int(result));
    // Only += resets the subtype.
    if (operation == F_ADD) target->subtype = 0;
    if (operation == F_SUBTRACT || operation == F_MULTIPLY) return set_real(sp, as_real(*target));
    set_number(sp, target->u.number);
}

void change_byte(int operation, const svalue_t& target) {
    // The expression yields what store_byte() returns and not the computed number.
    set_number(sp, store_byte(target, compute(operation, *target.u.lvalue_byte, sp->u.number)));
}

void change_array(int operation, svalue_t* target) {
    // combine_arrays() uses up the right operand, so ++sp is the cell where that lay and the
    // result takes its place.
    combine_arrays(operation, target);
    copy_cell(++sp, target);
}

// The target may be an entry of the very mapping that changes, so the result is taken first.
void change_mapping(int operation, const svalue_t* target) {
    mapping_t* const mapping = target->u.map;
    // The copy lies above the right operand, which is therefore at sp[-1] below. Its reference
    // also keeps the mapping alive should the change remove the entry that target points to.
    copy_cell(++sp, target);
    if (operation == F_ADD) {
        absorb_mapping(mapping, sp[-1].u.map);
    } else {
        compose_mapping(mapping, sp[-1].u.map, false);
    }
    // This releases the right operand and hands the copy's reference down to its cell. The top is
    // then dropped without a release, or the mapping would lose a reference it still needs.
    overwrite_cell(sp - 1, sp);
    --sp;
}

// The target's type picks the operation, and the right operand is tested before anything changes.
// The opcode serves only the messages, as += has one form that yields a value and one that does
// not.
void f_add_eq(svalue_t* target, int opcode) {
    switch (target->type) {
        case T_NUMBER:
        case T_REAL:
            if (sp->type & T_NUMERIC) return change_in_reals(F_ADD, target);
            // error() does not return, so control cannot run on into the string case.
            error("Left hand side of += is a number (or zero); right side is not a number.\n");
        case T_STRING:
            expect_operand(T_STRING | T_NUMERIC, opcode);
            append_to_string(target, *sp);
            return yield_target(target);
        case T_ARRAY: expect_operand(T_ARRAY, opcode); return change_array(F_ADD, target);
        case T_MAPPING: expect_operand(T_MAPPING, opcode); return change_mapping(F_ADD, target);
        case T_BUFFER: {
            expect_operand(T_BUFFER, opcode);
            // The sum is a new buffer, made while the target still holds the old one that it is
            // read from. overwrite_cell() then releases the old one and takes over the sum's
            // reference.
            const svalue_t sum = buffer_cell(add_buffers(target->u.buf, sp->u.buf));
            overwrite_cell(target, &sum);
            return yield_target(target);
        }
        case T_LVALUE_BYTE:
            if (sp->type != T_NUMBER) error("Bad right type to += of char lvalue.\n");
            return change_byte(F_ADD, *target);
        default: bad_arg(1, opcode);
    }
}

void f_sub_eq(svalue_t* target) {
    if (both_numeric(*target, *sp)) return change_in_reals(F_SUBTRACT, target);
    if (both_are(T_ARRAY, *target, *sp)) return change_array(F_SUBTRACT, target);
    if (target->type == T_LVALUE_BYTE && sp->type == T_NUMBER)
        return change_byte(F_SUBTRACT, *target);
    // The pairs that work have returned by now, and the rest only chooses a message. A string on
    // the right is blamed on the right, a string target with an int on the left, and an array with
    // an int is a mismatch, since each would do with another partner.
    if (!(sp->type & (T_NUMERIC | T_ARRAY))) bad_side("right", F_SUB_EQ);
    if (!(target->type & (T_NUMERIC | T_ARRAY))) bad_side("left", F_SUB_EQ);
    error("Arguments to -= do not match in type.\n");
}

void f_mult_eq(svalue_t* target) {
    if (both_numeric(*target, *sp)) return change_in_reals(F_MULTIPLY, target);
    if (both_are(T_MAPPING, *target, *sp)) return change_mapping(F_MULTIPLY, target);
    // The right side is blamed only if its kind could never be multiplied. Otherwise the left is,
    // so a mapping *= an int reports a bad left type.
    bad_side(sp->type & (T_NUMERIC | T_MAPPING) ? "left" : "right", F_MULT_EQ);
}

void f_div_eq(svalue_t* target) {
    if (!both_numeric(*target, *sp)) bad_side(sp->type & T_NUMERIC ? "left" : "right", F_DIV_EQ);
    // The test is made in reals, so 0 and 0.0 are both refused.
    if (as_real(*sp) != 0) return change_in_reals(F_DIVIDE, target);
    const auto letter = [](const svalue_t& value) { return value.type == T_REAL ? 'r' : 'n'; };
    // The letters give the types of target and divisor, r for a real and n for an int: an int
    // divided by 0.0 ends in "0nr".
    error("Division by 0%c%c\n", letter(*target), letter(*sp));
}

// %=, &=, |=, ^=, <<= and >>=. The target is tested first: &= and |= also take an array, and then
// want one on the right.
void f_integer_eq(svalue_t* target, int opcode) {
    const bool takes_arrays = opcode == F_AND_EQ || opcode == F_OR_EQ;
    if (takes_arrays && target->type == T_ARRAY) {
        if (sp->type != T_ARRAY) bad_side("right", opcode);
        // The array code knows only the plain operators, so the assigning opcode is translated
        // first.
        return change_array(plain_operator(opcode), target);
    }
    if (target->type != T_NUMBER) bad_side("left", opcode);
    if (sp->type != T_NUMBER) bad_side("right", opcode);
    error("Modulo by 0\n");
}

}  // namespace

// Unlike the operators above, it finds the lvalue itself on top of the stack and overwrites that
// cell with the value. With yields_old_value, a real of 1.5 stepped by 1 becomes 2.5 and the
// expression is 1.5; without it, the expression is 2.5.
void step_target(int step, bool yields_old_value) {
    svalue_t* const target = sp->u.lvalue;
    if (target->type == T_REAL) {
        const float old = target->u.real;
        set_real(target, old + static_cast<float>(step));
        set_real(sp, yields_old_value ? old : target->u.real);
    } else if (target->type == T_LVALUE_BYTE) {
        const int old = *target->u.lvalue_byte;
        // The new value is taken from store_byte(), so the expression agrees with what was stored.
        const int stepped = store_byte(*target, old + step);
        set_number(sp, yields_old_value ? old : stepped);
    } else {
        error("%s of non-numeric argument\n", step > 0 ? "++" : "--");
    }
}

void f_assign_operator(int opcode) {
    // The lvalue is popped without a release, which puts the right operand on top, where the
    // functions above expect it.
    svalue_t* const target = (sp--)->u.lvalue;
    switch (opcode) {
        case F_ADD_EQ: return f_add_eq(target, opcode);
        // The statement form has no use for the value, so it is released at once and the stack
        // ends one cell lower.
        case F_VOID_ADD_EQ: f_add_eq(target, opcode); return release_cell(sp--);
        case F_SUB_EQ: return f_sub_eq(target);
        case F_MULT_EQ: return f_mult_eq(target);
        case F_DIV_EQ: return f_div_eq(target);
        default: return f_integer_eq(target, opcode);
    }
}

}  // namespace varlo
