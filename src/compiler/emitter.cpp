#include "compiler/emitter.h"

#include <array>
#include <bit>
#include <utility>

#include "base/errors.h"
#include "compiler/assembly.h"
#include "compiler/code_writer.h"
#include "compiler/instructions.h"
#include "compiler/lex.h"
#include "compiler/optimizer.h"
#include "compiler/tree_walk.h"
#include "compiler/upcalls.h"

namespace varlo {

namespace {

tree_walk_t walk;
// By ControlJump: the operands of the jumps whose target has not been written yet.
std::array<mem_block_t<int>, JUMP_BREAK_SWITCH + 1> branch_list;
// The foreach loops whose cells are on top of the stack, for a return to drop.
int foreach_depth = 0;
// The bound values of the functional being written. Its parameters come after them.
int current_num_values = 0;

void generate(parse_node_t* node);

// Variables and instructions

void check_global(int index) {
    // A name that is declared again takes an index without being counted against the limit.
    if (index > UINT8_MAX) code_error("Too many global variables");
}

void generate_opcode_1(int opcode, int operand) {
    if (opcode == F_GLOBAL || opcode == F_GLOBAL_LVALUE) check_global(operand);
    if (opcode == F_GLOBAL) return write_push(PUSH_GLOBAL, operand);
    if (opcode == F_LOCAL) return write_push(PUSH_LOCAL, operand);
    ins_opcode(opcode);
    ins_byte(operand);
}

void generate_opcode_2(const parse_node_t* node) {
    ins_opcode(node->v.number);
    ins_byte(node->l.number);
    if (node->v.number == F_LOOP_COND_NUMBER) {
        ins_int(node->r.number);
    } else {
        ins_byte(node->r.number);
    }
}

// The last operand of a binary or ternary operator, and its instruction.
void finish_operator(const parse_node_t* operation, bool has_count) {
    generate(operation->r.expr);
    ins_opcode(operation->v.number);
    if (has_count) ins_byte(operation->type);
}

// Calls

// Returns the number of elements.
int generate_expr_list(const parse_node_t* first) {
    int count = 0;
    for (const parse_node_t* element = first; element; element = element->r.expr) {
        generate(element->v.expr);
        ++count;
    }
    int above = count;
    for (const parse_node_t* element = first; element; element = element->r.expr) {
        --above;
        if (element->type & ELEMENT_SPREAD) generate_opcode_1(F_EXPAND_VARARGS, above);
    }
    return count;
}

void generate_aggregate(const parse_node_t* node) {
    generate_expr_list(node->r.expr);
    ins_opcode(node->v.number);
    ins_short(node->l.number);
}

void generate_call(const parse_node_t* node) {
    const int count = generate_expr_list(node->r.expr);
    const int callee = node->l.number;
    ins_opcode(node->v.number);
    if (node->v.number == F_CALL_INHERITED) ins_byte(callee >> 16);
    ins_short(node->v.number == F_CALL ? runtime_index_of(callee) : callee);
    ins_byte(count);
}

void generate_efun(const parse_node_t* node) {
    const int count = generate_expr_list(node->r.expr);
    const int efun = node->v.number & ~VOID_RESULT_USED;
    if (efun < ONEARG_MAX) {
        ins_opcode(efun);
    } else if (count > F_EFUN3 - F_EFUN0 || instrs[efun].max_arg == -1) {
        generate_opcode_1(F_EFUNV, count);
        ins_byte(efun - ONEARG_MAX);
    } else {
        generate_opcode_1(F_EFUN0 + count, efun - ONEARG_MAX);
    }
    if (node->v.number & VOID_RESULT_USED) ins_opcode(F_CONST0);
}

void assign_matches(const parse_node_t* lvalues) {
    for (const parse_node_t* element = lvalues->r.expr; element; element = element->r.expr) {
        generate(element->l.expr);
        ins_opcode(F_VOID_ASSIGN);
    }
}

// Conditions

void finish_logical_operator(parse_node_t* node) {
    const int branch = forward_branch(node->v.number);
    generate(node->r.expr);
    // Every link of a chain jumps straight to its end, so a link only remembers its operand.
    node->v.number = branch;
    if (node->kind == NODE_BRANCH_LINK) return;
    do {
        land_branch(node->v.number, "&& or ||");
        node = node->l.expr;
    } while (node->kind == NODE_BRANCH_LINK);
}

// The instruction that compares and branches in one, if there is one for this outcome.
int comparing_branch(int comparison, bool when_true) {
    switch (comparison) {
        case F_EQ: return when_true ? F_BRANCH_EQ : F_BRANCH_NE;
        case F_NE: return when_true ? F_BRANCH_NE : F_BRANCH_EQ;
        case F_LT: return when_true ? 0 : F_BRANCH_GE;
        case F_GT: return when_true ? 0 : F_BRANCH_LE;
        case F_GE: return when_true ? F_BRANCH_GE : 0;
        case F_LE: return when_true ? F_BRANCH_LE : 0;
        default: return 0;
    }
}

// Writes a test and a branch that is taken when it fails, and returns the branch's operand.
int generate_if_branch(parse_node_t* test) {
    bool when_true = false;
    for (; is_operation(test, NODE_UNARY_OP, F_NOT); test = test->r.expr) when_true = !when_true;

    if (test->kind == NODE_BINARY_OP) {
        if (const int branch = comparing_branch(test->v.number, when_true)) {
            generate(test->l.expr);
            generate(test->r.expr);
            return forward_branch(branch);
        }
    }
    generate(test);
    return forward_branch(when_true ? F_BRANCH_WHEN_NON_ZERO : F_BRANCH_WHEN_ZERO);
}

void generate_if(const parse_node_t* node) {
    int branch = generate_if_branch(node->v.expr);
    generate(node->l.expr);
    if (node->r.expr) {
        land_branch(std::exchange(branch, forward_branch(F_BRANCH)), "if");
        generate(node->r.expr);
    }
    land_branch(branch, "if");
}

// Loops

// Aims the jumps of one kind that came after the first so many at the end of the code.
void land_jumps(ControlJump kind, int outer_jumps, const char* construct) {
    jump_target();
    mem_block_t<int>& jumps = branch_list[kind];
    while (jumps.size() > outer_jumps) land_branch(jumps.pop_back(), construct);
}

bool node_always_true(const parse_node_t* test) {
    return !test || (test->kind == NODE_NUMBER && test->v.number != 0);
}

// These tests are instructions that branch back by themselves.
bool is_loop_instruction(const parse_node_t* test) {
    return is_operation(test, NODE_OPCODE, F_NEXT_FOREACH) ||
           is_operation(test, NODE_OPCODE_1, F_WHILE_DEC) ||
           is_operation(test, NODE_OPCODE_2, F_LOOP_COND_LOCAL) ||
           is_operation(test, NODE_OPCODE_2, F_LOOP_COND_NUMBER);
}

parse_node_t* without_test_for_zero(parse_node_t* test) {
    if (!is_operation(test, NODE_BINARY_OP, F_NE)) return test;
    if (is_zero_constant(test->r.expr)) return test->l.expr;
    return is_zero_constant(test->l.expr) ? test->r.expr : test;
}

void generate_conditional_branch(parse_node_t* test, int top) {
    test = without_test_for_zero(test);
    if (node_always_true(test)) {
        ins_opcode(F_BBRANCH);
    } else if (test->kind == NODE_NUMBER) {
        return;
    } else if (is_loop_instruction(test)) {
        generate(test);
    } else if (is_operation(test, NODE_UNARY_OP, F_NOT)) {
        generate(test->r.expr);
        ins_opcode(F_BBRANCH_WHEN_ZERO);
    } else if (is_operation(test, NODE_BINARY_OP, F_LT)) {
        generate(test->l.expr);
        generate(test->r.expr);
        ins_opcode(F_BBRANCH_LT);
    } else {
        generate(test);
        ins_opcode(F_BBRANCH_WHEN_NON_ZERO);
    }
    ins_backward_offset(top);
}

// The test stands behind the body, and a loop that tests first begins with a jump to it.
void generate_loop(const parse_node_t* node) {
    const int outer_breaks = branch_list[JUMP_BREAK].size();
    const int outer_continues = branch_list[JUMP_CONTINUE].size();
    const bool tests_first = node->type != LOOP_TEST_LAST && !node_always_true(node->r.expr);
    if (node->type == LOOP_FOREACH) ++foreach_depth;

    const int entry = tests_first ? forward_branch(F_BRANCH) : 0;
    const int top = jump_target();
    generate(node->v.expr);
    land_jumps(JUMP_CONTINUE, outer_continues, "continue");
    generate(node->l.expr);
    if (tests_first) land_branch(entry, "loop");
    generate_conditional_branch(node->r.expr, top);
    land_jumps(JUMP_BREAK, outer_breaks, "break");

    if (node->type == LOOP_FOREACH) --foreach_depth;
}

void generate_foreach(const parse_node_t* node) {
    const parse_node_t* key = node->r.expr ? node->l.expr : nullptr;
    const parse_node_t* value = key ? node->r.expr : node->l.expr;
    int flags = value->v.number == F_GLOBAL_LVALUE ? FOREACH_VALUE_GLOBAL : 0;
    if (key) flags |= FOREACH_MAPPING | (key->v.number == F_GLOBAL_LVALUE ? FOREACH_KEY_GLOBAL : 0);

    generate(node->v.expr);
    generate_opcode_1(F_FOREACH, flags);
    for (const parse_node_t* variable : {key, value}) {
        if (!variable) continue;
        if (variable->v.number == F_GLOBAL_LVALUE) check_global(variable->l.number);
        ins_byte(variable->l.number);
    }
}

void generate_return(const parse_node_t* node) {
    for (int i = 0; i < foreach_depth; ++i) ins_opcode(F_EXIT_FOREACH);
    generate(node->r.expr);
    ins_opcode(node->r.expr ? F_RETURN : F_RETURN_ZERO);
}

// Switches. A label has no type, and keeps the offset of its code in that field.

int write_direct_table(const parse_node_t* first, int header) {
    for (const parse_node_t* label = first; label; label = label->l.expr) {
        ins_rel_short(label->type - header);
    }
    ins_int(first->r.number);
    return SWITCH_DIRECT;
}

int write_sorted_table(const parse_node_t* first, int header, bool of_strings) {
    unsigned rows = 0;
    for (const parse_node_t* label = first; label; label = label->l.expr) {
        ins_int(label->r.number + (label->kind == NODE_CASE_STRING ? 1 : 0));
        // The only range that can stand among strings is 0..0.
        if (const parse_node_t* range_end = label->v.expr; range_end && !of_strings) {
            ins_short(SWITCH_RANGE_START);
            ins_int(range_end->r.number);
            ++rows;
        }
        ins_rel_short(label->type - header);
        ++rows;
    }
    const int log_rows = static_cast<int>(std::bit_width(rows / 2));
    return of_strings ? log_rows << 4 | SWITCH_STRING_TABLE : SWITCH_NUMBER_TABLE | log_rows;
}

void generate_switch(const parse_node_t* node) {
    generate(node->l.expr);
    const int outer_breaks = branch_list[JUMP_BREAK_SWITCH].size();
    ins_opcode(F_SWITCH);
    const int header = code_offset();
    mem_block<CB_CODE>.extend(SWITCH_HEADER_SIZE);
    generate(node->r.expr);

    const parse_node_t* cases = node->v.expr;
    int fallback = code_offset();
    if (cases && cases->kind == NODE_DEFAULT) {
        fallback = cases->type;
        cases = cases->l.expr;
    }
    upd_short(header + SWITCH_DEFAULT, fallback - header, "switch");

    const int over_table = forward_branch(F_BRANCH);
    upd_short(header + SWITCH_TABLE_START, code_offset() - header, "switch");
    const int table_type =
        node->kind == NODE_SWITCH_DIRECT
            ? write_direct_table(cases, header)
            : write_sorted_table(cases, header, node->kind == NODE_SWITCH_STRING);
    mem_block<CB_CODE>[header] = table_type;

    land_jumps(JUMP_BREAK_SWITCH, outer_breaks, "switch break");
    land_branch(over_table, "switch break");
    upd_short(header + SWITCH_TABLE_END, code_offset() - header, "switch");
}

// Code within code

// The cells of the loops around such a body are not on top of the stack, and a catch may yet come
// back to them. A return from inside leaves them for F_RETURN to free.
void generate_inner_body(parse_node_t* body) {
    const int outer_depth = std::exchange(foreach_depth, 0);
    generate(body);
    foreach_depth = outer_depth;
}

void generate_catch(const parse_node_t* node) {
    const int end = forward_branch(F_CATCH);
    generate_inner_body(node->r.expr);
    ins_opcode(F_END_CATCH);
    land_branch(end, "catch");
}

void generate_time_expression(const parse_node_t* node) {
    ins_opcode(F_TIME_EXPRESSION);
    generate_inner_body(node->r.expr);
    ins_opcode(F_END_TIME_EXPRESSION);
}

void set_inline_length(int word) {
    upd_short(word, code_offset() - word - static_cast<int>(sizeof(uint16_t)), "function pointer");
}

void generate_anonymous_function(const parse_node_t* node) {
    const int binding = node->v.number & ANON_NOT_BINDABLE ? FP_NOT_BINDABLE : 0;
    generate_opcode_1(F_FUNCTION_CONSTRUCTOR, FP_ANONYMOUS | binding);
    ins_byte(node->v.number & ~ANON_NOT_BINDABLE);
    ins_byte(node->l.number);
    const int length = reserve_word();
    generate_inner_body(node->r.expr);
    set_inline_length(length);
}

void generate_functional(parse_node_t* body, int num_parameters, int num_values) {
    ins_byte(num_parameters);
    const int length = reserve_word();
    const int outer_values = std::exchange(current_num_values, num_values);
    generate_inner_body(body);
    ins_opcode(F_RETURN);
    current_num_values = outer_values;
    set_inline_length(length);
}

void generate_function_pointer(const parse_node_t* node) {
    const int num_values = generate_expr_list(node->r.expr);
    ins_opcode(num_values > 0 ? F_AGGREGATE : F_CONST0);
    if (num_values > 0) ins_short(num_values);

    const int kind = node->v.number & UINT8_MAX;
    const int value = node->v.number >> 8;
    generate_opcode_1(F_FUNCTION_CONSTRUCTOR, kind);
    switch (kind & FP_MASK) {
        case FP_LOCAL: return ins_short(runtime_index_of(value));
        case FP_EFUN: return ins_short(predefs[value].token);
        case FP_SIMUL: return ins_short(value);
        default: return generate_functional(node->l.expr, value, num_values);
    }
}

void generate_function(const parse_node_t* node) {
    if (pragmas & PRAGMA_OPTIMIZE) optimize_function(node->r.expr);
    if (num_parse_error > 0) return;
    function_of(mem_block<CB_FUNCTION_DEFS>[node->v.number]).address = code_offset();
    generate(node->r.expr);
}

// The code of a node, but for a left operand that the walk has written already.
void finish_node(parse_node_t* node) {
    switch (node->kind) {
        case NODE_TWO_VALUES: return generate(node->r.expr);
        case NODE_OPCODE: return ins_opcode(node->v.number);
        case NODE_UNARY_OP_1: generate(node->r.expr); [[fallthrough]];
        case NODE_OPCODE_1: return generate_opcode_1(node->v.number, node->l.number);
        case NODE_OPCODE_2: return generate_opcode_2(node);
        case NODE_UNARY_OP:
        case NODE_BINARY_OP:
        case NODE_BINARY_OP_1: return finish_operator(node, node->kind == NODE_BINARY_OP_1);
        case NODE_TERNARY_OP:
        case NODE_TERNARY_OP_1:
            generate(node->r.expr->l.expr);
            return finish_operator(node->r.expr, node->kind == NODE_TERNARY_OP_1);

        case NODE_NUMBER: return write_number(node->v.number);
        case NODE_STRING: return write_push(PUSH_STRING, node->v.number);
        case NODE_REAL: ins_opcode(F_REAL); return ins_real(node->v.real);
        case NODE_PARAMETER: return generate_opcode_1(F_LOCAL, current_num_values + node->v.number);
        case NODE_PARAMETER_LVALUE:
            return generate_opcode_1(F_LOCAL_LVALUE, current_num_values + node->v.number);

        case NODE_CALL: return generate_aggregate(node);
        case NODE_CALL_1:
        case NODE_CALL_2: return generate_call(node);
        case NODE_EFUN: return generate_efun(node);
        case NODE_LVALUE_EFUN: return assign_matches(node->r.expr);

        case NODE_LAND_LOR:
        case NODE_BRANCH_LINK: return finish_logical_operator(node);
        case NODE_IF: return generate_if(node);
        case NODE_LOOP: return generate_loop(node);
        case NODE_FOREACH: return generate_foreach(node);
        case NODE_CONTROL_JUMP:
            branch_list[node->v.number].push_back(forward_branch(F_BRANCH));
            return;
        case NODE_RETURN: return generate_return(node);

        case NODE_SWITCH_RANGE:
        case NODE_SWITCH_STRING:
        case NODE_SWITCH_DIRECT:
        case NODE_SWITCH_NUMBER: return generate_switch(node);
        case NODE_CASE_NUMBER:
        case NODE_CASE_STRING:
        case NODE_DEFAULT: node->type = jump_target(); return;

        case NODE_CATCH: return generate_catch(node);
        case NODE_TIME_EXPRESSION: return generate_time_expression(node);
        case NODE_ANON_FUNC: return generate_anonymous_function(node);
        case NODE_FUNCTION: return generate_function_pointer(node);
        case NODE_FUNCTION_DEF: return generate_function(node);
        default: fatal("Unknown node %i in i_generate_node.\n", node->kind);
    }
}

void generate(parse_node_t* node) {
    const auto note_line = [](const parse_node_t* entered) {
        if (entered->line != 0) switch_to_line(entered->line);
    };
    walk.walk(node, note_line, finish_node);
}

}  // namespace

void generate_program() {
    begin_code();
    generate(comp_trees[TREE_MAIN]);
    generate(comp_trees[TREE_INIT]);
    end_code();

    walk.release();
    for (mem_block_t<int>& jumps : branch_list) jumps.release();
}

}  // namespace varlo
