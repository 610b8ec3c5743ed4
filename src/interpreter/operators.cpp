/*
 * Carries out the operators on operands that the evaluator does not settle in line: an int with a
 * float, strings, arrays, mappings and buffers, and raises the errors for the rest. The operands
 * lie on the global stack, the left at sp[-1] and the right at sp, and a binary operator leaves
 * its result in the left one's cell with sp one lower. Two ints arrive at an arithmetic or bitwise
 * operator only with a divisor of 0, and the functions count on that.
 */
#include "interpreter/operators.h"

#include <algorithm>

#include "base/text.h"
#include "interpreter/arguments.h"
#include "interpreter/cells.h"
#include "interpreter/numeric.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/mapping.h"

namespace varlo {
namespace {

// The result must hold references of its own, since it is built before the operands are released
// and may have been made from them.
void replace_operands(svalue_t result) {
    release_cell(sp--);
    release_cell(sp);
    *sp = result;
}

// The kinds are a mask of types. The left operand is tested first, so when both are wrong the
// error names argument 1.
void check_operands(int kinds, int opcode) {
    if (!(sp[-1].type & kinds)) bad_argument(sp - 1, kinds, 1, opcode);
    if (!(sp->type & kinds)) bad_argument(sp, kinds, 2, opcode);
}

// For two floats, or a float and an int.
void compute_in_reals(int opcode) {
    const float result = compute(opcode, as_real(sp[-1]), as_real(*sp));
    // Neither operand holds a reference, so the right one is dropped by moving sp alone. 3 + 0.5
    // leaves 3.5.
    set_real(--sp, result);
}

// The callers take the view() within a single expression, while the returned temporary still
// lives.
number_text_t text_of_numeric(const svalue_t& value) {
    return value.type == T_REAL ? number_text(value.u.real) : number_text(value.u.number);
}

svalue_t concatenation(std::string_view left, std::string_view right) {
    check_string_length(left.size() + right.size());
    char* const text = int_new_string(left.size() + right.size(), "concatenation");
    // The inner copy returns where it stopped, and the right text goes on from there.
    std::ranges::copy(right, std::ranges::copy(left, text).out);
    return malloced_string_cell(text);
}

// Grows the string in place if it is a malloced one with a single reference, which spares copying
// it at each append. Otherwise other holders would see the change, so a new string is made.
void append_text(svalue_t* string, std::string_view more) {
    const std::string_view text = svalue_text(*string);
    if (string->subtype != STRING_MALLOC || string_header(text.data()).ref != 1) {
        const svalue_t joined = concatenation(text, more);
        // The old string is freed only now, because text is a view of it that concatenation() had
        // to read.
        free_string_svalue(string);
        *string = joined;
        return;
    }
    check_string_length(text.size() + more.size());
    char* const grown = extend_string(const_cast<char*>(text.data()), text.size() + more.size());
    // Growing may have moved the characters, so only the size of the old view is still used.
    std::ranges::copy(more, grown + text.size());
    string->u.string = grown;
}

// The right operand's type alone picks the message, and the three differ only in spacing and the
// full stop: an array + an int has two spaces and a stop, an array + a mapping one space and no
// stop.
[[noreturn]] void cannot_add(const svalue_t& left, const svalue_t& right) {
    const char* const first = type_name(left.type);
    const char* const second = type_name(right.type);
    if (right.type == T_BUFFER) error("Bad type argument to +. Had %s and %s.\n", first, second);
    if (right.type & (T_REAL | T_STRING | T_ARRAY | T_MAPPING)) {
        error("Bad type argument to +. Had %s and %s\n", first, second);
    }
    error("Bad type argument to +.  Had %s and %s.\n", first, second);
}

bool are_equal(const svalue_t& left, const svalue_t& right) {
    // Comparing addresses is enough for two shared strings, provided that equal texts are shared
    // as one. A shared and a malloced string may have equal texts at different addresses, so they
    // go to sameval().
    const bool both_shared = both_are(T_STRING, left, right) && left.subtype == STRING_SHARED &&
                             right.subtype == STRING_SHARED;
    return both_shared ? left.u.string == right.u.string : sameval(left, right);
}

bool comparison_holds(int opcode) {
    const svalue_t& left = sp[-1];
    const svalue_t& right = *sp;
    // This comes before the test for equality, so 1 == 1.0 holds.
    if (both_numeric(left, right)) return relation_holds(opcode, as_real(left), as_real(right));
    // Equality takes operands of any types. For != on unequal values, false == false gives true.
    if (opcode == F_EQ || opcode == F_NE) return are_equal(left, right) == (opcode == F_EQ);

    // With a number on the left, the right one cannot be a number here, so it is the one at fault.
    if (left.type & T_NUMERIC) bad_argument(&right, T_NUMERIC, 2, opcode);
    if (left.type != T_STRING) bad_argument(&left, T_NUMERIC | T_STRING, 1, opcode);
    if (right.type != T_STRING) bad_argument(&right, T_STRING, 2, opcode);
    // compare() is negative, 0 or positive, and stands in the same relation to 0 as the texts to
    // each other.
    return relation_holds(opcode, svalue_text(left).compare(svalue_text(right)), 0);
}

}  // namespace

// A length equal to the limit still passes. Callers ask before they allocate or grow, so an error
// leaves the operands as they were.
void check_string_length(size_t length) {
    if (length > static_cast<size_t>(max_string_length)) {
        error("Maximum string length exceeded in concatenation.\n");
    }
}

// What is appended must be a string, an int or a float, as anything but a string is read as a
// number.
void append_to_string(svalue_t* string, const svalue_t& more) {
    if (more.type == T_STRING) {
        append_text(string, svalue_text(more));
    } else {
        append_text(string, text_of_numeric(more).view());
    }
}

buffer_t* add_buffers(const buffer_t* left, const buffer_t* right) {
    // The sizes are added in 64 bits, so that two large ones cannot wrap around.
    buffer_t* const sum = allocate_buffer(int64_t{left->size} + right->size);
    std::copy_n(right->item, right->size, std::copy_n(left->item, left->size, sum->item));
    return sum;
}

// The left cell may lie anywhere, but the right array must be on top. The array function uses up
// both references, which is why neither is released here.
void combine_arrays(int opcode, svalue_t* left) {
    const auto combine = opcode == F_ADD        ? add_array
                         : opcode == F_SUBTRACT ? subtract_array
                         : opcode == F_AND      ? intersect_array
                                                : union_array;
    left->u.arr = combine(left->u.arr, sp->u.arr);
    --sp;
}

void f_add() {
    svalue_t& left = sp[-1];
    const svalue_t& right = *sp;
    if (left.type == T_STRING && (right.type & (T_STRING | T_NUMERIC))) {
        // A string on the left can grow in place, as in "a" + 1. For 1 + "a" there is none to
        // grow, so a new one is built below.
        append_to_string(&left, right);
        release_cell(sp--);
    } else if (both_numeric(left, right)) {
        compute_in_reals(F_ADD);
    } else if ((left.type & T_NUMERIC) && right.type == T_STRING) {
        replace_operands(concatenation(text_of_numeric(left).view(), svalue_text(right)));
    } else if (both_are(T_ARRAY, left, right)) {
        combine_arrays(F_ADD, &left);
    } else if (both_are(T_MAPPING, left, right)) {
        replace_operands(mapping_cell(add_mapping(left.u.map, right.u.map)));
    } else if (both_are(T_BUFFER, left, right)) {
        replace_operands(buffer_cell(add_buffers(left.u.buf, right.u.buf)));
    } else {
        cannot_add(left, right);
    }
}

void f_subtract() {
    if (both_numeric(sp[-1], *sp)) return compute_in_reals(F_SUBTRACT);
    if (both_are(T_ARRAY, sp[-1], *sp)) return combine_arrays(F_SUBTRACT, sp - 1);
    if (!(sp[-1].type & (T_NUMERIC | T_ARRAY))) error("Bad left type to -.\n");
    if (!(sp->type & (T_NUMERIC | T_ARRAY))) error("Bad right type to -.\n");
    // Both types are allowed by themselves but not together, as in an array - 3.
    error("Arguments to - do not have compatible types.\n");
}

void f_multiply() {
    if (both_numeric(sp[-1], *sp)) return compute_in_reals(F_MULTIPLY);
    check_operands(T_NUMERIC | T_MAPPING, F_MULTIPLY);
    // The check above lets a number with a mapping through, so the pair is tested here.
    if (!both_are(T_MAPPING, sp[-1], *sp)) error("Args to * are not compatible.\n");
    replace_operands(mapping_cell(compose_mapping(sp[-1].u.map, sp->u.map, true)));
}

void f_divide() {
    check_operands(T_NUMERIC, F_DIVIDE);
    // As a float, a divisor of 0 and one of 0.0 are caught by the same test.
    if (as_real(*sp) != 0) return compute_in_reals(F_DIVIDE);
    if (sp[-1].type == T_NUMBER && sp->type == T_REAL) error("Division by 0.0\n");
    error("Division by zero\n");
}

void f_mod() {
    check_operands(T_NUMBER, F_MOD);
    // Two ints with any other divisor were computed in line, so only a divisor of 0 gets this far.
    error("Modulus by zero.\n");
}

void f_bitwise(int opcode) {
    if ((opcode == F_AND || opcode == F_OR) && both_are(T_ARRAY, sp[-1], *sp)) {
        return combine_arrays(opcode, sp - 1);
    }
    // Two ints never come here, so this check is bound to find a wrong operand. ^ and the shifts
    // do not take arrays.
    check_operands(T_NUMBER, opcode);
}

void f_compare(int opcode) {
    // The comparison is complete before the operands it reads are released.
    replace_operands(number_cell(comparison_holds(opcode)));
}

void f_negate() {
    // Ints were negated in line, which leaves floats as the only operands to accept.
    if (sp->type != T_REAL) error("Bad argument to unary minus\n");
    set_real(sp, -sp->u.real);
}

void f_compl() {
    error("Bad argument to ~\n");
}

}  // namespace varlo
