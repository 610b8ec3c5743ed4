// Parse trees. The grammar builds them, and no code is written until the whole file is parsed. All
// nodes of a compile are released together.
#pragma once

#include "compiler/opcodes.h"
#include "compiler/types.h"

namespace varlo {

// What the slots v, l and r hold, for each kind.
enum NodeKind : int {
    NODE_RETURN,            // r: the value, or null
    NODE_TWO_VALUES,        // l, then r
    NODE_OPCODE,            // v: opcode
    NODE_OPCODE_1,          // v: opcode; l: its operand
    NODE_OPCODE_2,          // v: opcode; l, r: its operands
    NODE_UNARY_OP,          // v: opcode; r: expression
    NODE_UNARY_OP_1,        // the same; l: the opcode's operand
    NODE_BINARY_OP,         // v: opcode; l, r: expressions
    NODE_BINARY_OP_1,       // the same; type: the opcode's operand
    NODE_TERNARY_OP,        // l: first expression; r: a NODE_BINARY_OP with the rest
    NODE_TERNARY_OP_1,      // the same; r's type: the opcode's operand
    NODE_CONTROL_JUMP,      // v: ControlJump
    NODE_LOOP,              // type: LoopKind; v: body; l: step; r: test
    NODE_CALL,              // v: F_AGGREGATE or F_AGGREGATE_ASSOC; l: count; r: list
    NODE_CALL_1,            // v: F_CALL or F_SIMUL_EFUN; l: definition or simulated efun; r: list
    NODE_CALL_2,            // v: F_CALL_INHERITED; l: inherit << 16 | function; r: list
    NODE_LAND_LOR,          // v: F_LAND or F_LOR; l, r: expressions
    NODE_FOREACH,           // v: collection; l, r: lvalues of the variables
    NODE_LVALUE_EFUN,       // l: the sscanf or parse_command; r: its lvalues
    NODE_SWITCH_RANGE,      // l: expression; r: body; v: the first of the sorted labels
    NODE_SWITCH_STRING,     // the same
    NODE_SWITCH_DIRECT,     // the same
    NODE_SWITCH_NUMBER,     // the same
    NODE_CASE_NUMBER,       // r: key; v: the node of a range's end; l: next label
    NODE_CASE_STRING,       // r: string slot; l: next label
    NODE_DEFAULT,           // l: next label
    NODE_IF,                // v: condition; l: then; r: else
    NODE_BRANCH_LINK,       // a NODE_LAND_LOR inside a chain of the same operator
    NODE_PARAMETER,         // v: 0 for $1, and so on
    NODE_PARAMETER_LVALUE,  // the same
    NODE_EFUN,              // v: opcode, perhaps with VOID_RESULT_USED; l: count; r: list
    NODE_ANON_FUNC,         // v: parameters, perhaps with ANON_NOT_BINDABLE; l: locals; r: body
    NODE_REAL,              // v
    NODE_NUMBER,            // v
    NODE_STRING,            // v: string slot
    NODE_FUNCTION,          // v: value << 8 | FP_* kind; l: inline code; r: bound arguments
    NODE_CATCH,             // r: expression
    NODE_TIME_EXPRESSION,   // r: expression
    NODE_FUNCTION_DEF,      // v: definition; l: local slots; r: body
};

enum ControlJump : int { JUMP_BREAK, JUMP_CONTINUE, JUMP_BREAK_SWITCH };
enum LoopKind : int { LOOP_TEST_LAST, LOOP_TEST_FIRST, LOOP_FOREACH };

inline constexpr int VOID_RESULT_USED = 0x400;  // a 0 is pushed after the call
inline constexpr int ANON_NOT_BINDABLE = 0x10000;
inline constexpr int ELEMENT_SPREAD = 1;

struct parse_node_t;

// Read only the member that was written.
union parse_value {
    parse_node_t* expr;
    int number;
    float real;
    char* name;  // scratch text: the member that an initialiser of new(class ...) is for
};

// A list is a chain of elements: v is the expression, r the next element, and type has
// ELEMENT_SPREAD for "...". The first element's kind is the number of values, and its l the last.
struct parse_node_t {
    int kind;
    int line;  // absolute; 0 for a node that has no line of its own
    int type;
    parse_value v;
    parse_value l;
    parse_value r;
};

// Every slot is null.
parse_node_t* new_node();
parse_node_t* new_node_no_line();
void release_tree();

// Constants have no line. The number 0 is of type mixed, since it fits wherever any value does.
parse_node_t* number_node(int number);
parse_node_t* real_node(float real);
parse_node_t* string_node(const char* text);

// Instructions have the current line.
parse_node_t* opcode_node(int opcode);
parse_node_t* opcode_1_node(int opcode, int type, int operand);
parse_node_t* unary_node(int opcode, int type, parse_node_t* expr);
parse_node_t* unary_1_node(int opcode, int type, parse_node_t* expr, int operand);
parse_node_t* binary_node(int opcode, int type, parse_node_t* l, parse_node_t* r);

// What only arranges other nodes has no line.
parse_node_t* two_values_node(parse_node_t* l, parse_node_t* r, int type = TYPE_UNKNOWN);
// The same, but when one of the two is null the result is the other.
parse_node_t* join_nodes(parse_node_t* l, parse_node_t* r);
parse_node_t* return_node(parse_node_t* value);
parse_node_t* if_node(parse_node_t* condition, parse_node_t* then, parse_node_t* otherwise);

// Adds an element to the list that begins with first, which may be null, and returns the list.
parse_node_t* append_element(parse_node_t* first, parse_node_t* element, int num_values = 1);
parse_node_t* element_node(parse_node_t* expr, int flags = 0);
bool has_spread(const parse_node_t* first_element);
// A finished list gets a head, with the current line, that later becomes the call or the literal.
// Its v is the number of values, its r the first element, and its l the last one or else itself.
parse_node_t* list_head(parse_node_t* first);
void prepend_to_list(parse_node_t* head, parse_node_t* expr);

inline bool is_operation(const parse_node_t* node, NodeKind kind, int opcode) {
    return node && node->kind == kind && node->v.number == opcode;
}
inline bool is_zero_constant(const parse_node_t* node) {
    return is_operation(node, NODE_NUMBER, 0);
}
bool is_comparison(const parse_node_t* expr);
bool is_boolean(const parse_node_t* expr);

// What must still run of an expression whose value is not used, or null. pop_value() warns of null.
parse_node_t* insert_pop_value(parse_node_t* expr);
parse_node_t* pop_value(parse_node_t* expr);
// The same for the elements of an array or a mapping literal.
parse_node_t* throw_away_call(parse_node_t* literal);
parse_node_t* throw_away_mapping(parse_node_t* literal);

}  // namespace varlo
