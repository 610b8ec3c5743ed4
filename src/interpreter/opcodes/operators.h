// The operators, as far as the evaluator runs them in line: on two ints, and on two floats.
#pragma once

#include "interpreter/machine.h"
#include "interpreter/numeric.h"
#include "interpreter/operators.h"

namespace varlo {

[[gnu::always_inline]] inline bool computes_in_ints(int opcode, const svalue_t& left,
                                                    const svalue_t& right) {
    // A divisor of 0 fails the test, which leaves it to the function that raises the error.
    return both_are(T_NUMBER, left, right) && !(divides(opcode) && right.u.number == 0);
}

[[gnu::always_inline]] inline bool computes_in_reals(int opcode, const svalue_t& left,
                                                     const svalue_t& right) {
    // An int with a float fails this too, since neither is converted here.
    return takes_reals(opcode) && both_are(T_REAL, left, right) &&
           !(divides(opcode) && right.u.real == 0);
}

// The result goes into the left operand's cell. The function passed as otherwise finds both
// operands on the global stack and must do likewise, leaving sp one lower.
template <class... Arguments>
[[gnu::always_inline]] inline void do_binary(machine_t& m, int opcode,
                                             void (*otherwise)(Arguments...),
                                             Arguments... arguments) {
    svalue_t* const left = m.sp - 1;
    if (computes_in_ints(opcode, *left, *m.sp)) [[likely]] {
        change_number(left, compute(opcode, left->u.number, m.sp->u.number));
        // change_number() leaves the left operand's undefined mark in place, so + and & have to
        // clear it here.
        if (clears_undefined_mark(opcode)) set_kind(left, T_NUMBER);
        --m.sp;
    } else if (computes_in_reals(opcode, *left, *m.sp)) {
        set_real(left, compute(opcode, left->u.real, m.sp->u.real));
        --m.sp;
    } else {
        m.delegate(otherwise, arguments...);
    }
}

// Pops two operands.
[[gnu::always_inline]] inline bool pop_comparison(machine_t& m, int relation) {
    if (both_are(T_NUMBER, m.sp[-1], *m.sp)) [[likely]] {
        // Popping two ints only moves sp, so they can still be read above it: the left one at
        // sp[1], the right one at sp[2].
        m.sp -= 2;
        return relation_holds(relation, m.sp[1].u.number, m.sp[2].u.number);
    }
    if (both_are(T_REAL, m.sp[-1], *m.sp)) {
        m.sp -= 2;
        return relation_holds(relation, m.sp[1].u.real, m.sp[2].u.real);
    }
    m.delegate(f_compare, relation);
    // f_compare() has put an int, 0 or 1, in place of both operands, so it needs no release.
    return (m.sp--)->u.number != 0;
}

[[gnu::always_inline]] inline void do_comparison(machine_t& m, int relation) {
    const bool holds = pop_comparison(m, relation);
    // This needs no test for room, as the comparison has just given up two cells.
    set_number(++m.sp, holds);
}

// Only the int 0 is false. A float is true, even 0.0.
[[gnu::always_inline]] inline bool pop_truth(machine_t& m) {
    if (m.sp->type == T_NUMBER) [[likely]]
        return (m.sp--)->u.number != 0;
    m.pop();
    return true;
}

[[gnu::always_inline]] inline void do_not(machine_t& m) {
    const bool truth = pop_truth(m);
    set_number(++m.sp, !truth);
}

[[gnu::always_inline]] inline void do_negate(machine_t& m) {
    if (m.sp->type != T_NUMBER) return m.delegate(f_negate);
    // The smallest int, -2147483648, wraps around to itself.
    set_number(m.sp, wrapping_negate(m.sp->u.number));
}

[[gnu::always_inline]] inline void do_complement(machine_t& m) {
    if (m.sp->type != T_NUMBER) return m.delegate(f_compl);
    set_number(m.sp, ~m.sp->u.number);
}

}  // namespace varlo
