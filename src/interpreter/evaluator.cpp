// The bytecode evaluator. These rules keep it correct:
//
// 1. While it runs, pc, sp and the budget live in a machine_t, and the globals of those names are
//    stale. machine_t::save() writes them back. It comes before anything that can raise, uses the
//    stack or runs LPC code; delegate() does that and fetches sp again.
// 2. Copying and releasing a cell do none of those things, and need no save().
// 3. When something raises, every cell up to sp is live and owns its reference. So an instruction
//    makes its tests first, and changes the stack afterwards.
// 4. Every instruction costs one unit, paid before it runs, and is counted once for the profile.
//    LPC code can read both figures, so a shortcut must come to the same ones.
// 5. Only ints, floats and the moving of cells are handled in line, in opcodes/. The rest is in
//    ordinary functions that work on the global registers.
#include "interpreter/opcodes/assignments.h"
#include "interpreter/opcodes/calls.h"
#include "interpreter/opcodes/control.h"
#include "interpreter/opcodes/operators.h"
#include "interpreter/opcodes/values.h"

namespace varlo {
namespace {

// Each instance keeps only its own case.
template <int opcode>
[[gnu::always_inline]] inline void execute(machine_t& m) {
    switch (opcode) {
        case F_POP: m.pop(); return end_statement(m);
        case F_BREAK_POINT: return do_break_point(m);

        case F_PUSH: return do_push_run(m);
        case F_CONST0: return do_number(m, 0);
        case F_CONST1: return do_number(m, 1);
        case F_BYTE: return do_number(m, m.byte());
        case F_NBYTE: return do_number(m, -m.byte());
        case F_SHORT_INT: return do_number(m, static_cast<int16_t>(m.word()));
        case F_NUMBER: return do_number(m, m.long_word());
        case F_REAL: return do_real(m, std::bit_cast<float>(m.long_word()));
        case F_SHORT_STRING: return do_string(m, m.byte());
        case F_STRING: return do_string(m, m.word());
        case F_LOCAL: return do_variable(m, m.local(m.byte()));
        case F_GLOBAL: return do_variable(m, m.global(m.byte()));
        case F_TRANSFER_LOCAL: return do_transfer_local(m);

        case F_AGGREGATE: return m.delegate(f_aggregate, m.with_varargs(m.word()));
        case F_AGGREGATE_ASSOC: return m.delegate(f_aggregate_assoc, m.with_varargs(m.word()));
        case F_NEW_CLASS: return m.delegate(f_new_class, m.byte(), true);
        case F_NEW_EMPTY_CLASS: return m.delegate(f_new_class, m.byte(), false);
        case F_FUNCTION_CONSTRUCTOR: return do_function_constructor(m);
        case F_EXPAND_VARARGS: return do_expand_varargs(m);

        case F_MEMBER: return do_member(m);
        case F_INDEX: return do_index(m);
        case F_RINDEX: return m.delegate(f_rindex);
        case F_NN_RANGE: return m.delegate(f_range, 0);
        case F_RN_RANGE: return m.delegate(f_range, RANGE_START_REVERSED);
        case F_NR_RANGE: return m.delegate(f_range, RANGE_END_REVERSED);
        case F_RR_RANGE: return m.delegate(f_range, RANGE_BOTH_REVERSED);
        case F_NE_RANGE: return m.delegate(f_extract_range, 0);
        case F_RE_RANGE: return m.delegate(f_extract_range, RANGE_START_REVERSED);

        case F_ADD: return do_binary(m, F_ADD, f_add);
        case F_SUBTRACT: return do_binary(m, F_SUBTRACT, f_subtract);
        case F_MULTIPLY: return do_binary(m, F_MULTIPLY, f_multiply);
        case F_DIVIDE: return do_binary(m, F_DIVIDE, f_divide);
        case F_MOD: return do_binary(m, F_MOD, f_mod);
        case F_AND:
        case F_OR:
        case F_XOR:
        case F_LSH:
        case F_RSH: return do_binary(m, opcode, f_bitwise, opcode);
        case F_EQ:
        case F_NE:
        case F_LT:
        case F_LE:
        case F_GT:
        case F_GE: return do_comparison(m, opcode);
        case F_NOT: return do_not(m);
        case F_NEGATE: return do_negate(m);
        case F_COMPL: return do_complement(m);

        case F_LOCAL_LVALUE: return do_lvalue(m, m.local(m.byte()));
        case F_GLOBAL_LVALUE: return do_lvalue(m, m.global(m.byte()));
        case F_MEMBER_LVALUE: return do_member_lvalue(m);
        case F_INDEX_LVALUE: return do_index_lvalue(m);
        case F_RINDEX_LVALUE: return m.delegate(push_indexed_lvalue, true);
        case F_NN_RANGE_LVALUE: return m.delegate(push_lvalue_range, 0);
        case F_RN_RANGE_LVALUE: return m.delegate(push_lvalue_range, RANGE_START_REVERSED);
        case F_NR_RANGE_LVALUE: return m.delegate(push_lvalue_range, RANGE_END_REVERSED);
        case F_RR_RANGE_LVALUE: return m.delegate(push_lvalue_range, RANGE_BOTH_REVERSED);

        case F_ASSIGN: return do_assign(m);
        case F_VOID_ASSIGN: return do_void_assign(m);
        case F_VOID_ASSIGN_LOCAL: return do_void_assign_local(m);
        case F_VOID_ADD_EQ:
        case F_ADD_EQ:
        case F_SUB_EQ:
        case F_MULT_EQ:
        case F_DIV_EQ:
        case F_MOD_EQ:
        case F_AND_EQ:
        case F_OR_EQ:
        case F_XOR_EQ:
        case F_LSH_EQ:
        case F_RSH_EQ: return do_assign_operator(m, opcode);
        case F_INC: return do_step(m, 1, Yields::nothing);
        case F_DEC: return do_step(m, -1, Yields::nothing);
        case F_PRE_INC: return do_step(m, 1, Yields::new_value);
        case F_PRE_DEC: return do_step(m, -1, Yields::new_value);
        case F_POST_INC: return do_step(m, 1, Yields::old_value);
        case F_POST_DEC: return do_step(m, -1, Yields::old_value);

        case F_BRANCH: return m.forward_if(true);
        case F_BRANCH_WHEN_ZERO: return m.forward_if(!pop_truth(m));
        case F_BRANCH_WHEN_NON_ZERO: return m.forward_if(pop_truth(m));
        case F_BRANCH_EQ: return m.forward_if(pop_comparison(m, F_EQ));
        case F_BRANCH_NE: return m.forward_if(pop_comparison(m, F_NE));
        case F_BRANCH_GE: return m.forward_if(pop_comparison(m, F_GE));
        case F_BRANCH_LE: return m.forward_if(pop_comparison(m, F_LE));
        case F_LOR: return do_short_circuit(m, true);
        case F_LAND: return do_short_circuit(m, false);
        case F_SWITCH: return do_switch(m);

        case F_BBRANCH: return m.back_if(true);
        case F_BBRANCH_WHEN_ZERO: return m.back_if(!pop_truth(m));
        case F_BBRANCH_WHEN_NON_ZERO: return m.back_if(pop_truth(m));
        case F_BBRANCH_LT: return m.back_if(pop_comparison(m, F_LT));
        case F_WHILE_DEC: return m.back_if(step_counter(m, -1) != 0);
        case F_LOOP_INCR: return do_loop_incr(m);
        case F_LOOP_COND_LOCAL: return do_loop_cond_local(m);
        case F_LOOP_COND_NUMBER: return do_loop_cond_number(m);
        case F_FOREACH: return do_foreach(m);
        case F_NEXT_FOREACH: return do_next_foreach(m);
        case F_EXIT_FOREACH: return m.delegate(f_exit_foreach);
        case F_TIME_EXPRESSION: return m.delegate(f_time_expression);
        case F_END_TIME_EXPRESSION: return m.delegate(f_end_time_expression);

        case F_CALL: return do_call(m);
        case F_CALL_INHERITED: return do_call_inherited(m);
        case F_SIMUL_EFUN: return do_simul_efun(m);
        case F_EFUN0:
        case F_EFUN1:
        case F_EFUN2:
        case F_EFUN3: return do_fixed_efun(m, opcode - F_EFUN0);
        case F_EFUNV: return do_counted_efun(m);
        case F_SSCANF: return do_native_call(m, f_sscanf, m.byte());
        case F_PARSE_COMMAND: return do_native_call(m, f_parse_command, m.byte());

        // The compiler writes none of the others. They accept no argument.
        default: return m.delegate(bad_argument, m.sp, 0, 1, opcode);
    }
}

// The sanitizer gives every inlined local a place of its own, and the evaluator's frame would grow
// too large for the deepest LPC recursion.
template <int opcode>
#ifndef VARLO_SANITIZE
[[gnu::always_inline]]
#endif
inline Next
run_instruction(machine_t& m) {
    // A prefix counts as its efun.
    if (opcode < F_EFUN0 || opcode > F_EFUNV) ++opcode_counts[opcode];
    switch (opcode) {
        case F_RETURN: return do_return(m);
        case F_RETURN_ZERO: return do_return_zero(m);
        case F_CATCH: return do_begin_catch(m);
        case F_END_CATCH: return do_end_catch(m);
        default: execute<opcode>(m);
    }
    if (INTERNAL_CHECKS && m.sp < m.fp + csp->num_local_variables - 1) {
        fatal("Bad stack after evaluation. Instruction %d\n", opcode);
    }
    return Next::go_on;
}

}  // namespace

void eval_instruction(const uint8_t* code) {
    static const void* const handlers[NUM_OPCODES] = {
#define OPCODE(name, display_name, operands) &&run_##name,
#include "compiler/opcodes.def"
#define EFUN(name, signature, summary) &&run_efun,
#define ALIAS(name, target, signature, summary)
#include "compiler/efuns.def"
    };

    csp->framekind |= FRAME_RETURNS;
    machine_t m = {.pc = code, .sp = sp, .fp = fp};
    m.load_budget();
    if (m.pay()) [[likely]]
        goto* handlers[m.byte()];

allowance_spent:
    m.delegate(checkpoint);
    m.load_budget();
    goto* handlers[m.byte()];

run_efun:
    do_one_argument_efun(m, m.pc[-1]);
    if (m.pay()) [[likely]]
        goto* handlers[m.byte()];
    goto allowance_spent;

    // Each instruction has a jump of its own to the next, so that the processor can tell them
    // apart.
#define OPCODE(name, display_name, operands)                                    \
    run_##name : if (run_instruction<name>(m) == Next::finish) return m.save(); \
    if (m.pay()) [[likely]]                                                     \
        goto* handlers[m.byte()];                                               \
    goto allowance_spent;
#include "compiler/opcodes.def"
}

}  // namespace varlo
