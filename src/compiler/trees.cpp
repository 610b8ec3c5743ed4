/*
 * Supplies the nodes of a parse tree and the functions that fill them in. Nodes are cut one after
 * another from blocks of 256 and are never freed singly; release_tree() frees all the blocks at
 * once, after which no node may be used. Lists keep their length and their last element in the
 * first element or in a head, so that adding to either end needs no walk.
 */
#include "compiler/trees.h"

#include <utility>

#include "compiler/compiler.h"
#include "compiler/lex.h"
#include "values/md.h"

namespace varlo {
namespace {

constexpr int NODES_PER_BLOCK = 256;
// Far more than the code of a program has room for. Nested __TREE__s get there from a few lines.
constexpr int MAX_NODE_BLOCKS = 4096;

struct parse_node_block_t {
    parse_node_block_t* next;
    parse_node_t nodes[NODES_PER_BLOCK];
};

parse_node_block_t* parse_block_list = nullptr;
int num_node_blocks = 0;
// The unused part of the newest block is from next_node up to last_node. Both are null before the
// first block, so the first request for a node finds them equal and adds one.
parse_node_t* next_node = nullptr;
parse_node_t* last_node = nullptr;

void add_node_block() {
    // The count reaches the limit with the 4096th block, after 4095 * 256 = 1,048,320 nodes.
    if (++num_node_blocks == MAX_NODE_BLOCKS) lexerror("Program too large");
    auto* block = allocate_items<parse_node_block_t>(1, TAG_COMPILER, "new_node");
    // The exchange puts the block at the front of the list and returns the former front, which
    // becomes its successor.
    block->next = std::exchange(parse_block_list, block);
    next_node = std::begin(block->nodes);
    last_node = std::end(block->nodes);
}

parse_node_t* node_of_kind(NodeKind kind, int type) {
    parse_node_t* node = new_node_no_line();
    node->kind = kind;
    node->type = type;
    return node;
}

parse_node_t* instruction_node(NodeKind kind, int opcode, int type) {
    parse_node_t* node = new_node();
    node->kind = kind;
    node->type = type;
    node->v.number = opcode;
    return node;
}

}  // namespace

parse_node_t* new_node_no_line() {
    if (next_node == last_node) add_node_block();
    *next_node = {};
    return next_node++;
}

parse_node_t* new_node() {
    parse_node_t* node = new_node_no_line();
    // This is the line reached when the node is made, which for a long expression may be later
    // than its start.
    node->line = current_line_base + current_line;
    return node;
}

void release_tree() {
    while (parse_block_list) debugfree(std::exchange(parse_block_list, parse_block_list->next));
    // With the cursors null as well, the next node starts a new block instead of writing to freed
    // memory.
    num_node_blocks = 0;
    next_node = last_node = nullptr;
}

parse_node_t* number_node(int number) {
    parse_node_t* node = node_of_kind(NODE_NUMBER, number == 0 ? TYPE_MIXED : TYPE_INT);
    node->v.number = number;
    return node;
}

parse_node_t* real_node(float real) {
    parse_node_t* node = node_of_kind(NODE_REAL, TYPE_FLOAT);
    node->v.real = real;
    return node;
}

parse_node_t* string_node(const char* text) {
    parse_node_t* node = node_of_kind(NODE_STRING, TYPE_STRING);
    // The node holds a slot, not the text, and each call counts as one more use of that string.
    // release_tree() does not take the use back.
    node->v.number = store_prog_string(text);
    return node;
}

parse_node_t* opcode_node(int opcode) {
    return instruction_node(NODE_OPCODE, opcode, TYPE_UNKNOWN);
}

parse_node_t* opcode_1_node(int opcode, int type, int operand) {
    parse_node_t* node = instruction_node(NODE_OPCODE_1, opcode, type);
    node->l.number = operand;
    return node;
}

parse_node_t* unary_node(int opcode, int type, parse_node_t* expr) {
    parse_node_t* node = instruction_node(NODE_UNARY_OP, opcode, type);
    node->r.expr = expr;
    return node;
}

parse_node_t* unary_1_node(int opcode, int type, parse_node_t* expr, int operand) {
    parse_node_t* node = instruction_node(NODE_UNARY_OP_1, opcode, type);
    node->l.number = operand;
    node->r.expr = expr;
    return node;
}

parse_node_t* binary_node(int opcode, int type, parse_node_t* l, parse_node_t* r) {
    parse_node_t* node = instruction_node(NODE_BINARY_OP, opcode, type);
    node->l.expr = l;
    node->r.expr = r;
    return node;
}

parse_node_t* two_values_node(parse_node_t* l, parse_node_t* r, int type) {
    parse_node_t* node = node_of_kind(NODE_TWO_VALUES, type);
    node->l.expr = l;
    node->r.expr = r;
    return node;
}

// Null if both are null.
parse_node_t* join_nodes(parse_node_t* l, parse_node_t* r) {
    if (l && r) return two_values_node(l, r);
    return l ? l : r;
}

parse_node_t* return_node(parse_node_t* value) {
    parse_node_t* node = node_of_kind(NODE_RETURN, TYPE_UNKNOWN);
    node->r.expr = value;
    return node;
}

parse_node_t* if_node(parse_node_t* condition, parse_node_t* then, parse_node_t* otherwise) {
    parse_node_t* node = node_of_kind(NODE_IF, TYPE_UNKNOWN);
    node->v.expr = condition;
    node->l.expr = then;
    node->r.expr = otherwise;
    return node;
}

parse_node_t* element_node(parse_node_t* expr, int flags) {
    parse_node_t* element = new_node_no_line();
    element->type = flags;
    element->v.expr = expr;
    return element;
}

// The first element's l leads to the last one, so appending takes constant time. Starting from
// null, adding a gives a kind of 1 and an l of a. Adding b then links a to b, sets a's l to b and
// raises a's kind to 2. num_values may differ from 1 where an element stands for another number of
// values.
parse_node_t* append_element(parse_node_t* first, parse_node_t* element, int num_values) {
    if (first) {
        first->l.expr->r.expr = element;
    } else {
        first = element;
    }
    first->l.expr = element;
    first->kind += num_values;
    return first;
}

bool has_spread(const parse_node_t* first_element) {
    for (const parse_node_t* element = first_element; element; element = element->r.expr) {
        if (element->type & ELEMENT_SPREAD) return true;
    }
    return false;
}

parse_node_t* list_head(parse_node_t* first) {
    parse_node_t* head = new_node();
    head->v.number = first ? first->kind : 0;
    // An empty head is its own last element, so head->l.expr->r.expr is the place for the next
    // element whether or not there is one yet.
    head->l.expr = first ? first->l.expr : head;
    head->r.expr = first;
    return head;
}

// The new first element takes over the count and the pointer to the last. With two elements in the
// list, it gets kind 3, and what the old first element holds in kind and l no longer matters.
void prepend_to_list(parse_node_t* head, parse_node_t* expr) {
    parse_node_t* first = element_node(expr);
    // In an empty list l still points to the head, and the new element is also the last.
    if (!head->r.expr) head->l.expr = first;
    first->kind = ++head->v.number;
    first->l.expr = head->l.expr;
    first->r.expr = std::exchange(head->r.expr, first);
}

bool is_comparison(const parse_node_t* expr) {
    // Relies on the comparison opcodes being numbered without a gap from F_EQ to F_GT. An opcode
    // put between them would count as a comparison.
    return expr->kind == NODE_BINARY_OP && expr->v.number >= F_EQ && expr->v.number <= F_GT;
}

// expr must not be null: only the first of these tests allows for it.
bool is_boolean(const parse_node_t* expr) {
    return is_operation(expr, NODE_UNARY_OP, F_NOT) || is_comparison(expr) ||
           expr->kind == NODE_LAND_LOR || expr->kind == NODE_BRANCH_LINK;
}

}  // namespace varlo
