/*
 * Rearranges parsed lists into nodes. A literal reuses the head of its list as the call node,
 * while sscanf and parse_command pair an instruction with their list of lvalues. The list has to
 * be complete by then, because its count is copied into the instruction.
 */
#include "compiler/grammar/primaries.h"

#include "compiler/grammar/calls.h"
#include "compiler/tree_values.h"

namespace varlo {
namespace {

parse_node_t* aggregate(parse_node_t* head, int opcode, int type) {
    // Saved first, because v is about to take the opcode. A head that counted three elements ends
    // with 3 in l, and r still leads to them.
    const int count = head->v.number;
    head->kind = NODE_CALL;
    head->type = type;
    head->v.number = opcode;
    head->l.number = count;
    return head;
}

parse_node_t* lvalue_efun_node(parse_node_t* instruction, parse_node_t* lvalues) {
    parse_node_t* node = new_node();
    node->kind = NODE_LVALUE_EFUN;
    node->type = TYPE_INT;
    node->l.expr = instruction;
    node->r.expr = lvalues;
    return node;
}

}  // namespace

parse_node_t* array_literal(parse_node_t* head) {
    check_spread_depth(head->r.expr, "aggregate");
    return aggregate(head, F_AGGREGATE, ARRAY_OF_MIXED);
}

parse_node_t* mapping_literal(parse_node_t* head) {
    return aggregate(head, F_AGGREGATE_ASSOC, TYPE_MAPPING);
}

parse_node_t* tree_literal(parse_node_t* code) {
    parse_node_t* literal = new_node_no_line();
    lpc_tree_form(code, literal);
    return literal;
}

parse_node_t* prepend_lvalue(parse_node_t* lvalue, parse_node_t* head) {
    parse_node_t* element = new_node_no_line();
    element->l.expr = lvalue;
    element->r.expr = head->r.expr;
    // The new element goes ahead of the old first one, so adding b and then a gives the list a, b.
    head->r.expr = element;
    ++head->v.number;
    return head;
}

parse_node_t* make_sscanf(parse_node_t* text, parse_node_t* format, parse_node_t* lvalues) {
    check_argument_count(lvalues->v.number, "sscanf");
    // The type slot of this node carries the number of lvalues, not a type.
    parse_node_t* instruction = binary_node(F_SSCANF, lvalues->v.number, text, format);
    instruction->kind = NODE_BINARY_OP_1;
    return lvalue_efun_node(instruction, lvalues);
}

parse_node_t* make_parse_command(parse_node_t* command, parse_node_t* objects,
                                 parse_node_t* pattern, parse_node_t* lvalues) {
    check_argument_count(lvalues->v.number, "parse_command");
    parse_node_t* instruction = new_node();
    instruction->kind = NODE_TERNARY_OP_1;
    instruction->l.expr = command;
    // Three operands need two nodes: command sits in l, and the inner node holds the others along
    // with the count.
    instruction->r.expr = binary_node(F_PARSE_COMMAND, lvalues->v.number, objects, pattern);
    return lvalue_efun_node(instruction, lvalues);
}

}  // namespace varlo
