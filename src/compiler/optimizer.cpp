/*
 * Walks a function's tree in the order of execution and remembers, for each local, the latest read
 * that may still turn out to be its last. An assignment that is certain to happen, or the end of
 * the function, proves that no later read needs the old value, and the remembered node is then
 * rewritten in place. finish_node and optimize call each other to go down the tree, while the
 * shared certainty says how far the current position can be relied on.
 */
#include "compiler/optimizer.h"

#include <array>

#include "base/limits.h"
#include "compiler/opcodes.h"
#include "compiler/tree_walk.h"

namespace varlo {

namespace {

// How sure it is that the code being visited runs, and only once.
enum class Certainty {
    certain,
    may_be_skipped,  // behind && or ||, or in a catch: an assignment there may not happen
    branch_or_loop,  // nor can a read there be a last one
};

tree_walk_t walk;
Certainty certainty = Certainty::certain;
// For each local, the read that is so far its last.
std::array<parse_node_t*, MAX_LOCAL_VARIABLES> last_local_refs;

void optimize(parse_node_t* node);

void optimize_under(Certainty doubt, std::initializer_list<parse_node_t*> nodes) {
    const Certainty outer = certainty;
    // Doubt only grows on the way down: an && inside a loop stays branch_or_loop. The outer level
    // is put back afterwards for the code that follows.
    certainty = std::max(certainty, doubt);
    for (parse_node_t* node : nodes) optimize(node);
    certainty = outer;
}

// Takes the slot by reference so that it is emptied too, and a read that has been settled is not
// looked at again.
void transfer_last_read(parse_node_t*& read) {
    if (read) read->v.number = F_TRANSFER_LOCAL;
    read = nullptr;
}

void note_assignment(int local) {
    if (certainty == Certainty::certain) transfer_last_read(last_local_refs[local]);
}

void note_use_of_locals(parse_node_t* node) {
    switch (node->v.number) {
        case F_LOCAL:
            // A read in a loop may run again and need the value, so it is not remembered there.
            // The earlier read is forgotten as well, since this one may come after it.
            last_local_refs[node->l.number] =
                certainty == Certainty::branch_or_loop ? nullptr : node;
            break;
        // This instruction names two locals, one in r and one in l, so it goes on to clear the
        // second below. None of these can be turned into a transfer, but they still use the local,
        // so an earlier read is no longer the last.
        case F_LOOP_COND_LOCAL: last_local_refs[node->r.number] = nullptr; [[fallthrough]];
        case F_LOCAL_LVALUE:
        case F_LOOP_COND_NUMBER:
        case F_LOOP_INCR:
        case F_WHILE_DEC: last_local_refs[node->l.number] = nullptr; break;
        default: break;
    }
}

// Visits the node's operands in the order in which they run. Inline code has locals of its own, and
// is left alone.
void finish_node(parse_node_t* node) {
    switch (node->kind) {
        case NODE_OPCODE_1:
        case NODE_OPCODE_2: return note_use_of_locals(node);
        case NODE_BINARY_OP:
            // In x = x + y the read of x is the last use of the old value and becomes a transfer.
            // This has to come before the visit to the left side, where F_LOCAL_LVALUE would clear
            // the remembered read.
            if (node->v.number == F_ASSIGN &&
                is_operation(node->r.expr, NODE_OPCODE_1, F_LOCAL_LVALUE)) {
                note_assignment(node->r.expr->l.number);
            }
            return optimize(node->r.expr);
        case NODE_UNARY_OP_1:
            optimize(node->r.expr);
            if (node->v.number == F_VOID_ASSIGN_LOCAL) note_assignment(node->l.number);
            return;
        case NODE_TWO_VALUES:
        case NODE_BINARY_OP_1:
        case NODE_TERNARY_OP:
        case NODE_TERNARY_OP_1:
        case NODE_RETURN:
        case NODE_UNARY_OP:
        case NODE_TIME_EXPRESSION: return optimize(node->r.expr);
        case NODE_LAND_LOR:
        case NODE_BRANCH_LINK:
        case NODE_CATCH: return optimize_under(Certainty::may_be_skipped, {node->r.expr});
        case NODE_LOOP:
            return optimize_under(Certainty::branch_or_loop,
                                  {node->v.expr, node->l.expr, node->r.expr});
        case NODE_IF:
            // The condition runs once whichever branch is taken, so it keeps the outer certainty.
            optimize(node->v.expr);
            return optimize_under(Certainty::branch_or_loop, {node->l.expr, node->r.expr});
        case NODE_SWITCH_RANGE:
        case NODE_SWITCH_STRING:
        case NODE_SWITCH_DIRECT:
        case NODE_SWITCH_NUMBER:
            optimize(node->l.expr);
            return optimize_under(Certainty::branch_or_loop, {node->r.expr});
        case NODE_FOREACH:
            return optimize_under(certainty, {node->l.expr, node->r.expr, node->v.expr});
        case NODE_LVALUE_EFUN:
            for (parse_node_t* e = node->r.expr->r.expr; e; e = e->r.expr) optimize(e->l.expr);
            return;
        case NODE_CALL:
        case NODE_CALL_1:
        case NODE_CALL_2:
        case NODE_EFUN:
        case NODE_FUNCTION:
            for (parse_node_t* e = node->r.expr; e; e = e->r.expr) optimize(e->v.expr);
            return;
        default: return;
    }
}

void optimize(parse_node_t* node) {
    walk.walk(
        node, [](parse_node_t*) {}, finish_node);
}

}  // namespace

void optimize_function(parse_node_t* body) {
    optimize(body);
    // At the end of the body no local is needed any more, so the reads still remembered are last
    // ones. This also empties the table for the next function.
    for (parse_node_t*& read : last_local_refs) transfer_last_read(read);
    walk.release();
}

}  // namespace varlo
