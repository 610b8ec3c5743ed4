/*
 * Gathers the labels of a switch and builds its node. begin_switch remembers the outer context and
 * the current size of CB_CASES. The label functions then add to that block and record their sort
 * in the context bits, from which end_switch picks the kind of node. That choice must come before
 * the outer context is put back, since the bits are lost then.
 */
#include "compiler/grammar/switches.h"

#include "base/arithmetic.h"
#include "compiler/compiler.h"
#include "compiler/scratchpad.h"
#include "compiler/switch_cases.h"

namespace varlo {
namespace {

void note_label(int sort) {
    set_context(current_context() | sort);
}

void refuse_mixing_with(int other_sort) {
    if (current_context() & other_sort) yyerror("Mixed case label list not allowed");
}

parse_node_t* label_node(NodeKind kind, int key) {
    parse_node_t* label = new_node();
    label->kind = kind;
    label->r.number = key;
    return label;
}

NodeKind kind_of_switch() {
    if (current_context() & CTX_CASE_STRINGS) return NODE_SWITCH_STRING;
    return current_context() & CTX_CASE_RANGES ? NODE_SWITCH_RANGE : NODE_SWITCH_NUMBER;
}

}  // namespace

open_switch_t begin_switch() {
    // CTX_LOOP stays so that a continue inside the switch can reach the loop around it. The label
    // bits of an enclosing switch are dropped, so this one starts with none.
    return {enter_context((current_context() & CTX_LOOP) | CTX_SWITCH), mem_block<CB_CASES>.size()};
}

parse_node_t* end_switch(open_switch_t opened, parse_node_t* value, scope_t declarations,
                         parse_node_t* first_label, parse_node_t* rest) {
    parse_node_t* node = new_node_no_line();
    node->kind = kind_of_switch();
    node->l.expr = value;
    node->r.expr = prepend_to_switch_body(first_label, rest);
    prepare_cases(node, opened.first_case);
    set_context(opened.outer_context);
    // Called to take the locals out of scope; the node it returns is not used.
    close_scope(declarations);
    return node;
}

parse_node_t* prepend_to_switch_body(parse_node_t* item, parse_node_t* rest) {
    return rest ? two_values_node(item, rest) : item;
}

parse_node_t* number_case(int key) {
    // Zero neither checks nor records a sort, so it can stand before or after string labels. Any
    // other number beside a string is refused.
    if (key != 0) {
        refuse_mixing_with(CTX_CASE_STRINGS);
        note_label(CTX_CASE_NUMBERS);
    }
    return label_node(NODE_CASE_NUMBER, key);
}

parse_node_t* string_case(char* text) {
    // The text must be stored before it is freed. Its slot becomes the label's key.
    const int slot = store_prog_string(text);
    scratch_free(text);
    refuse_mixing_with(CTX_CASE_NUMBERS);
    note_label(CTX_CASE_STRINGS);
    return label_node(NODE_CASE_STRING, slot);
}

parse_node_t* add_case(parse_node_t* label) {
    return mem_block<CB_CASES>.push_back(label);
}

parse_node_t* add_case_range(parse_node_t* low, parse_node_t* high) {
    if (low->kind != NODE_CASE_NUMBER || high->kind != NODE_CASE_NUMBER) {
        yyerror("String case labels not allowed as range bounds");
    }
    // A range such as 5..3 is empty and is dropped, while 3..3 is kept.
    if (low->r.number > high->r.number) return nullptr;
    note_label(CTX_CASE_RANGES);
    // Only low enters CB_CASES, and it carries high in its v slot.
    low->v.expr = high;
    return add_case(low);
}

parse_node_t* add_default_case() {
    if (current_context() & CTX_CASE_DEFAULT) {
        yyerror("Duplicate default");
        return nullptr;
    }
    note_label(CTX_CASE_DEFAULT);
    return add_case(label_node(NODE_DEFAULT, 0));
}

int compare_case_constants(int a, int opcode, int b) {
    return opcode == F_LE ? a <= b : opcode == F_GE ? a >= b : a > b;
}

int case_constant_quotient(int a, int b) {
    // After a complaint the dividend stands in, so 7 / 0 gives 7.
    if (b != 0) return wrapping_divide(a, b);
    yyerror("Division by zero");
    return a;
}

int case_constant_remainder(int a, int b) {
    if (b != 0) return wrapping_remainder(a, b);
    yyerror("Modulo by zero");
    return a;
}

}  // namespace varlo
