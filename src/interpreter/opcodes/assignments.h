// Lvalues and assignments, as far as the evaluator runs them in line: variables, members and the
// elements of arrays, and arithmetic on ints and floats.
#pragma once

#include "interpreter/lvalues.h"
#include "interpreter/opcodes/control.h"
#include "interpreter/opcodes/operators.h"
#include "interpreter/opcodes/values.h"

namespace varlo {

// The cell to write to. It may be one of the two shared cells, so whoever writes a whole cell
// tests is_partial_target() first.
[[gnu::always_inline]] inline svalue_t* target_on_top(const machine_t& m) {
    if (INTERNAL_CHECKS && m.sp->type != T_LVALUE) fatal("Bad argument to F_ASSIGN\n");
    return m.sp->u.lvalue;
}

[[gnu::always_inline]] inline void do_assign(machine_t& m) {
    svalue_t* const target = target_on_top(m);
    if (is_partial_target(*target)) [[unlikely]] {
        m.delegate(assign_partial_target);
    } else {
        // The copy may cover the lvalue without a release, as an lvalue holds no reference. It
        // then goes into the target, and the value below stays as the result of the expression.
        copy_cell(m.sp, m.sp - 1);
        overwrite_cell(target, m.sp--);
    }
    // Not before the write, since the target may lie inside the container.
    release_lvalue_container();
}

[[gnu::always_inline]] inline void do_void_assign(machine_t& m) {
    svalue_t* const target = target_on_top(m);
    if (m.sp[-1].type == T_INVALID) [[unlikely]] {
        // sscanf() or parse_command() has nothing for this variable.
        m.sp -= 2;
    } else if (is_partial_target(*target)) [[unlikely]] {
        m.delegate(assign_partial_target);
        m.pop();
    } else {
        // The value's reference passes to the target, so both cells are then dropped without a
        // release.
        overwrite_cell(target, m.sp - 1);
        m.sp -= 2;
    }
    release_lvalue_container();
    end_statement(m);
}

[[gnu::always_inline]] inline void do_void_assign_local(machine_t& m) {
    svalue_t* const local = m.local(m.byte());
    // The value has its own reference on the stack, so this cannot free it even if the local held
    // the same one.
    release_cell(local);
    move_cell(local, m.sp--);
    end_statement(m);
}

[[gnu::always_inline]] inline void do_assign_operator(machine_t& m, int opcode) {
    const int operation = plain_operator(opcode);
    const bool has_value = opcode != F_VOID_ADD_EQ;
    svalue_t* const target = target_on_top(m);
    svalue_t* const operand = m.sp - 1;
    if (computes_in_ints(operation, *target, *operand)) [[likely]] {
        const int result = compute(operation, target->u.number, operand->u.number);
        change_number(target, result);
        if (operation == F_ADD) set_kind(target, T_NUMBER);
        // With x at 7, x += 5 stores 12 in x and in the operand's cell, and lowering sp by 1
        // leaves that 12 on top. F_VOID_ADD_EQ drops both cells.
        if (has_value) change_number(operand, result);
        // Only ^= hands on its operand's undefined mark.
        if (has_value && operation != F_XOR) set_kind(operand, T_NUMBER);
        m.sp -= has_value ? 1 : 2;
    } else if (computes_in_reals(operation, *target, *operand)) {
        set_real(target, compute(operation, target->u.real, operand->u.real));
        // A float holds no reference, so after this move the target still has its value.
        if (has_value) move_cell(operand, target);
        m.sp -= has_value ? 1 : 2;
    } else {
        m.delegate(f_assign_operator, opcode);
    }
    release_lvalue_container();
    if (!has_value) end_statement(m);
}

enum class Yields { nothing, new_value, old_value };

[[gnu::always_inline]] inline void do_step(machine_t& m, int step, Yields yields) {
    svalue_t* const target = target_on_top(m);
    if (target->type == T_NUMBER) [[likely]] {
        const int old = target->u.number;
        const int stepped = wrapping_add(old, step);
        change_number(target, stepped);
        // With x at 4, x++ stores 5 and puts 4 in the lvalue's place, while ++x puts 5 there.
        if (yields != Yields::nothing)
            set_number(m.sp, yields == Yields::old_value ? old : stepped);
    } else {
        m.delegate(step_target, step, yields == Yields::old_value);
    }
    release_lvalue_container();
    if (yields != Yields::nothing) return;
    --m.sp;
    end_statement(m);
}

[[gnu::always_inline]] inline void do_lvalue(machine_t& m, svalue_t* variable) {
    set_lvalue(m.push(), variable);
}

[[gnu::always_inline]] inline void do_member_lvalue(machine_t& m) {
    svalue_t* const member = member_operand(m);
    // The stack may hold the last reference to the instance. It moves to the container before the
    // lvalue covers it, or the member's address would dangle.
    overwrite_cell(&lvalue_container, m.sp);
    set_lvalue(m.sp, member);
}

[[gnu::always_inline]] inline void do_index_lvalue(machine_t& m) {
    if (m.sp->type != T_LVALUE || !has_element(*m.sp->u.lvalue, m.sp[-1])) {
        return m.delegate(push_indexed_lvalue, false);
    }
    // The cell that the lvalue points at goes on holding the array, so lvalue_container is left as
    // it is.
    array_t* const array = m.sp->u.lvalue->u.arr;
    --m.sp;
    set_lvalue(m.sp, &array->item[m.sp->u.number]);
}

}  // namespace varlo
