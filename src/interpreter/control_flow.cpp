/*
 * Runs the parts of loops and timed blocks that need more than plain ints, and tests the stack
 * between statements. A loop's whole state is cells on the value stack: f_foreach() pushes them,
 * next_of_foreach() finds them by their distance from sp, and f_exit_foreach() takes them off. So
 * sp must be back at the loop's top cell before each turn and at the exit.
 */
#include "interpreter/control_flow.h"

#include "base/clock.h"
#include "interpreter/arguments.h"
#include "interpreter/cells.h"
#include "interpreter/interpret.h"
#include "interpreter/numeric.h"
#include "values/array.h"
#include "values/mapping.h"

namespace varlo {
namespace {

constexpr int64_t MICROSECONDS_PER_SECOND = 1'000'000;
// The subtype of the upper cell of a timed block.
constexpr uint16_t TIMER_MARK = 8;

void push_lvalue(svalue_t* target) {
    push_refed({T_LVALUE, 0, {.lvalue = target}});
}

// Over a mapping the two top cells are both lvalues. Otherwise sp[-1] is the index, a number.
bool loop_is_over_mapping() {
    return sp[-1].type == T_LVALUE;
}

void assign_copy(svalue_t* variable, const svalue_t* value) {
    svalue_t copy;
    copy_cell(&copy, value);
    overwrite_cell(variable, &copy);
}

bool next_of_mapping() {
    int& index = sp[-2].u.number;
    array_t* const keys = sp[-3].u.arr;
    // The array of keys made at the start sets the number of turns, not the mapping as it is now.
    if (index == keys->size) return false;
    svalue_t* const key = &keys->item[index++];
    const svalue_t* const value = find_in_mapping(sp[-4].u.map, key);
    assign_copy(sp[-1].u.lvalue, key);
    assign_copy(sp->u.lvalue, value);
    return true;
}

bool next_of_string() {
    int& index = sp[-1].u.number;
    const std::string_view text = svalue_text(sp[-2]);
    if (static_cast<size_t>(index) == text.size()) return false;
    svalue_t character;
    // Without the cast, a byte such as 0xE9 could come out as -23 instead of 233.
    set_number(&character, static_cast<unsigned char>(text[index++]));
    overwrite_cell(sp->u.lvalue, &character);
    return true;
}

}  // namespace

bool local_is_less(svalue_t* left, svalue_t* right) {
    drop_destructed_object(left);
    drop_destructed_object(right);
    if (both_are(T_NUMBER, *left, *right)) return left->u.number < right->u.number;
    if (both_numeric(*left, *right)) return as_real(*left) < as_real(*right);
    if (both_are(T_STRING, *left, *right)) return std::strcmp(left->u.string, right->u.string) < 0;
    // By now the kinds differ or cannot be ordered, and the left one picks the message.
    if (left->type & T_NUMERIC) error("2nd argument to < is not numeric when the 1st is.\n");
    if (left->type == T_STRING) error("2nd argument to < is not string when the 1st is.\n");
    error("Bad 1st argument to <.\n");
}

bool local_is_below(const svalue_t* local, int limit) {
    if (local->type != T_REAL) error("Right side of < is a number, left side is not.\n");
    return local->u.real < static_cast<float>(limit);
}

int step_local(svalue_t* local, int step) {
    if (local->type != T_REAL) error("%s of non-numeric argument\n", step > 0 ? "++" : "--");
    // With 2.5 in the local and a step of 1, the local becomes 3.5 and the result is 2.
    const float old = local->u.real;
    set_real(local, old + static_cast<float>(step));
    return real_to_int(old);
}

void f_foreach(svalue_t* key_variable, svalue_t* value_variable) {
    if (key_variable) {
        if (sp->type != T_MAPPING) bad_argument(sp, T_MAPPING, 2, F_FOREACH);
        push_refed_array(mapping_indices(sp->u.map));
    } else if (!(sp->type & (T_STRING | T_ARRAY))) {
        bad_argument(sp, T_ARRAY, 2, F_FOREACH);
    }
    push_number(0);
    if (key_variable) push_lvalue(key_variable);
    push_lvalue(value_variable);
}

bool next_of_foreach() {
    return loop_is_over_mapping() ? next_of_mapping() : next_of_string();
}

void f_exit_foreach() {
    if (loop_is_over_mapping()) {
        // The index and the lvalues own no reference, so sp just steps over them to the keys.
        sp -= 3;
        release_cell(sp--);
    } else {
        sp -= 2;
    }
    release_cell(sp--);
}

void f_time_expression() {
    const int64_t now = get_usec_clock();
    push_number(static_cast<int>(now / MICROSECONDS_PER_SECOND));
    push_refed({T_NUMBER, TIMER_MARK, {.number = static_cast<int>(now % MICROSECONDS_PER_SECOND)}});
}

void f_end_time_expression() {
    // The constant makes the product 64 bits wide. From cells 5 and 250000, a clock of 7000000
    // gives 1750000.
    const int64_t start = sp[-1].u.number * MICROSECONDS_PER_SECOND + sp->u.number;
    set_number(--sp, static_cast<int>(get_usec_clock() - start));
}

void break_point() {
    if (sp - fp + 1 == csp->num_local_variables) return;
    // The expression around a catch may have operands waiting, and so may one around a timed block.
    if (frame_kind(csp) == FRAME_CATCH) return;
    // An open foreach has an lvalue on top, and an open timed block its marked number.
    if (sp->type == T_LVALUE || (sp->type == T_NUMBER && sp->subtype == TIMER_MARK)) return;
    fatal("Bad stack pointer.\n");
}

}  // namespace varlo
