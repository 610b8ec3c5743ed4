/*
 * Describes a parse tree as a tree of array literals that the compiler can then treat like any
 * other expression. For each node, form() makes an array that starts with the name of the node's
 * kind, and append_operands() adds the operands, calling form() again for those that are
 * expressions. Two counters shared by these calls bound how many arrays are made and how deeply
 * they nest.
 */
#include "compiler/tree_values.h"

#include <initializer_list>

#include "base/limits.h"
#include "compiler/compiler.h"
#include "compiler/instructions.h"

namespace varlo {

namespace {

// By NodeKind.
constexpr const char* lpc_tree_name[] = {
    "return",        "two values",    "opcode",
    "opcode_1",      "opcode_2",      "unary op",
    "unary op_1",    "binary op",     "binary op_1",
    "ternary op",    "ternary op_1",  "control jump",
    "loop",          "call",          "call_1",
    "call_2",        "&& ||",         "foreach",
    "lvalue_efun",   "switch_range",  "switch_string",
    "switch_direct", "switch_number", "case_number",
    "case_string",   "default",       "if",
    "branch link",   "parameter",     "parameter_lvalue",
    "efun",          "anon func",     "real",
    "number",        "string",        "function",
    "catch",
};

// The description of a description is several times as large. No program has room for the code of
// more arrays than this.
constexpr int MAX_ARRAYS = MAX_PROGRAM_SIZE / 3;

int num_arrays_made = 0;
// How many calls of append_operands() are open, which is how deep the array being built lies
// within the others.
int depth = 0;

// The flag is not part of the opcode, so it is masked off before the name is looked up.
parse_node_t* instruction(int opcode) {
    return string_node(query_instr_name(opcode & ~VOID_RESULT_USED));
}

// Builds an aggregate call whose l counts the elements and whose r is the list. append() must keep
// the two in step.
parse_node_t* empty_array() {
    ++num_arrays_made;
    parse_node_t* array = new_node_no_line();
    array->kind = NODE_CALL;
    array->type = ARRAY_OF_MIXED;
    array->v.number = F_AGGREGATE;
    array->l.number = 0;
    return array;
}

void append(parse_node_t* array, parse_node_t* expr) {
    array->r.expr = append_element(array->r.expr, element_node(expr));
    ++array->l.number;
}

void append_all(parse_node_t* array, std::initializer_list<parse_node_t*> parts) {
    for (parse_node_t* part : parts) append(array, part);
}

parse_node_t* form(const parse_node_t* expr);

// Each element has its expression in the given slot.
parse_node_t* list(const parse_node_t* element, parse_value parse_node_t::*slot) {
    // The list becomes an array of its own without a kind name in front, so an empty list gives an
    // empty array.
    parse_node_t* array = empty_array();
    for (; element; element = element->r.expr) append(array, form((element->*slot).expr));
    return array;
}

void append_operands(parse_node_t* to, const parse_node_t* expr) {
    // The names bind by position and must follow the order of the fields in parse_node_t.
    const auto& [kind, line, type, v, l, r] = *expr;
    constexpr auto in_v = &parse_node_t::v;
    // Cases that return have added all their operands. Those that break go on to add l and r as
    // expressions. Adding the constants 1 and 2 thus gives ({ "binary op", the instruction's name,
    // ({ "number", 1 }), ({ "number", 2 }) }).
    switch (kind) {
        case NODE_RETURN:
        case NODE_CATCH: return append(to, form(r.expr));
        case NODE_OPCODE: return append(to, instruction(v.number));
        case NODE_OPCODE_1: return append_all(to, {instruction(v.number), number_node(l.number)});
        case NODE_OPCODE_2:
            return append_all(
                to, {instruction(v.number), number_node(l.number), number_node(r.number)});
        case NODE_UNARY_OP: return append_all(to, {instruction(v.number), form(r.expr)});
        case NODE_UNARY_OP_1:
            return append_all(to, {instruction(v.number), number_node(l.number), form(r.expr)});
        case NODE_BINARY_OP:
        case NODE_LAND_LOR:
        case NODE_BRANCH_LINK: append(to, instruction(v.number)); break;
        case NODE_BINARY_OP_1: append_all(to, {instruction(v.number), number_node(type)}); break;
        // The opcode is kept in the binary node at r. That node is also described in full below,
        // so the instruction's name appears twice.
        case NODE_TERNARY_OP: append(to, instruction(r.expr->v.number)); break;
        case NODE_TERNARY_OP_1:
            append_all(to, {instruction(r.expr->v.number), number_node(type)});
            break;
        case NODE_CONTROL_JUMP:
        case NODE_PARAMETER:
        case NODE_PARAMETER_LVALUE:
        case NODE_NUMBER:
        case NODE_STRING: return append(to, number_node(v.number));
        case NODE_REAL: return append(to, real_node(v.real));
        case NODE_LOOP:
            // The order is kind of loop, body, test, step, which is not the order of the slots.
            return append_all(to, {number_node(type), form(v.expr), form(r.expr), form(l.expr)});
        case NODE_CALL:
        case NODE_CALL_1:
        case NODE_CALL_2:
            return append_all(to,
                              {instruction(v.number), list(r.expr, in_v), number_node(l.number)});
        case NODE_EFUN: return append_all(to, {instruction(v.number), list(r.expr, in_v)});
        case NODE_FUNCTION:
            return append_all(to, {instruction(F_FUNCTION_CONSTRUCTOR), list(r.expr, in_v)});
        case NODE_FOREACH:
        case NODE_IF: return append_all(to, {form(l.expr), form(r.expr), form(v.expr)});
        case NODE_LVALUE_EFUN:
            // The lvalues are in l of their elements, not in v as in other lists.
            return append_all(to, {form(l.expr), list(r.expr->r.expr, &parse_node_t::l)});
        // Labels show only their name. Their l leads to the next label, and r can hold a number
        // that the code below would take for a pointer.
        case NODE_CASE_NUMBER:
        case NODE_CASE_STRING:
        case NODE_DEFAULT: return;
        default: break;
    }
    append_all(to, {form(l.expr), form(r.expr)});
}

parse_node_t* form(const parse_node_t* expr) {
    if (!expr || num_parse_error > 0) return number_node(0);
    // Each level of the value waits on the evaluator stack while the next is built.
    if (depth == EVALUATOR_STACK_SIZE || num_arrays_made > MAX_ARRAYS) {
        program_too_large();
        return number_node(0);
    }
    parse_node_t* array = empty_array();
    // These kinds have no description. The test also keeps the index within lpc_tree_name, whose
    // last entry is for NODE_CATCH.
    if (expr->kind == NODE_ANON_FUNC || expr->kind > NODE_CATCH) {
        append(array, string_node("!GARBAGE!"));
        return array;
    }
    append(array, string_node(lpc_tree_name[expr->kind]));
    ++depth;
    append_operands(array, expr);
    --depth;
    return array;
}

}  // namespace

// The description is complete before destination is overwritten. Copying into the node, rather
// than returning a new one, keeps pointers to destination valid.
void lpc_tree_form(parse_node_t* expr, parse_node_t* destination) {
    num_arrays_made = 0;
    *destination = *form(expr);
}

}  // namespace varlo
