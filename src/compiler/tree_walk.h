// Walking a parse tree within a bounded native stack.
//
// The parser limits how deep source can nest, but not how long a chain it reads from left to right:
// a + b + c, the definitions of a file, ob->f()->g(). The common chains lean left and are walked in
// a loop. Any other chain makes the program too large at a depth that no sane source has.
#pragma once

#include "compiler/compiler.h"

namespace varlo {

inline constexpr int MAX_TREE_DEPTH = 2000;

// Whether l is an expression that is evaluated before the rest of the node.
constexpr bool starts_with_left(const parse_node_t* node) {
    switch (node->kind) {
        case NODE_TWO_VALUES:
        case NODE_BINARY_OP:
        case NODE_BINARY_OP_1:
        case NODE_TERNARY_OP:
        case NODE_TERNARY_OP_1:
        case NODE_LAND_LOR:
        case NODE_BRANCH_LINK:
        case NODE_LVALUE_EFUN: return true;
        default: return false;
    }
}

class tree_walk_t {
public:
    // Calls enter(node) on the way down the left side of the tree, and finish(node) on the way back
    // up. finish() deals with all of its node but an l that comes first, and may call walk() again.
    template <class Enter, class Finish>
    void walk(parse_node_t* node, Enter enter, Finish finish) {
        if (!node) return;
        if (depth_ == MAX_TREE_DEPTH) return program_too_large();
        ++depth_;
        const int base = waiting_.size();
        for (enter(node); starts_with_left(node) && node->l.expr; enter(node)) {
            waiting_.push_back(node);
            node = node->l.expr;
        }
        finish(node);
        while (waiting_.size() > base) finish(waiting_.pop_back());
        --depth_;
    }

    void release() { waiting_.release(); }

private:
    mem_block_t<parse_node_t*> waiting_;
    int depth_ = 0;
};

}  // namespace varlo
