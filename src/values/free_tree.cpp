/*
 * Keeps free blocks findable by size, using links and heights stored in the blocks, so that no
 * update needs memory of its own. Insertion and removal recurse down to the block's place, then
 * store each subtree's new root in its parent and rebalance on the way back up. The search only
 * follows links.
 */
#include "values/free_tree.h"

#include <algorithm>

namespace varlo {
namespace {

// Each function that changes a subtree returns its new root.

int height(const free_block_t* tree) {
    return tree ? tree->height : 0;
}

int lean_to_right(const free_block_t* tree) {
    return height(tree->right) - height(tree->left);
}

free_block_t* measure(free_block_t* tree) {
    tree->height = 1 + std::max(height(tree->left), height(tree->right));
    return tree;
}

// The old root is measured first, as the new root's height depends on it.
free_block_t* rotate_left(free_block_t* tree) {
    free_block_t* top = tree->right;
    tree->right = top->left;
    top->left = measure(tree);
    return measure(top);
}

free_block_t* rotate_right(free_block_t* tree) {
    free_block_t* top = tree->left;
    tree->left = top->right;
    top->right = measure(tree);
    return measure(top);
}

free_block_t* rebalance(free_block_t* tree) {
    const int lean = lean_to_right(tree);
    if (lean > 1) {
        // Take 10 with right child 30, whose left child is 20. Turning 30 first puts 20 above it,
        // and the second turn puts 20 over 10 and 30. One turn alone would leave 30 leaning left
        // by 2.
        if (lean_to_right(tree->right) < 0) tree->right = rotate_right(tree->right);
        return rotate_left(tree);
    }
    if (lean < -1) {
        if (lean_to_right(tree->left) > 0) tree->left = rotate_left(tree->left);
        return rotate_right(tree);
    }
    return measure(tree);
}

// Returns the link itself, so that callers can replace the subtree. The address settles equal
// sizes, which lets removal find the exact block.
free_block_t*& side_for(free_block_t* tree, const free_block_t* block) {
    const bool before = block->size != tree->size ? block->size < tree->size : block < tree;
    return before ? tree->left : tree->right;
}

free_block_t* with(free_block_t* tree, free_block_t* block) {
    if (!tree) {
        block->left = block->right = nullptr;
        return measure(block);
    }
    free_block_t*& side = side_for(tree, block);
    side = with(side, block);
    return rebalance(tree);
}

// The block must be in the tree: the descent has no test for null.
free_block_t* without(free_block_t* tree, const free_block_t* block) {
    if (tree != block) {
        free_block_t*& side = side_for(tree, block);
        side = without(side, block);
        return rebalance(tree);
    }
    if (!tree->right) return tree->left;
    free_block_t* heir = tree->right;
    while (heir->left) heir = heir->left;
    // The heir must leave the right subtree before it takes over the left one, since its removal
    // reads its own links.
    heir->right = without(tree->right, heir);
    heir->left = tree->left;
    return rebalance(heir);
}

free_block_t* smallest_of_at_least(free_block_t* tree, size_t size) {
    free_block_t* found = nullptr;
    while (tree) {
        if (tree->size >= size) found = tree;
        tree = tree->size >= size ? tree->left : tree->right;
    }
    return found;
}

}  // namespace

void free_tree_t::insert(free_block_t* block) {
    root = with(root, block);
}

void free_tree_t::remove(const free_block_t* block) {
    root = without(root, block);
}

free_block_t* free_tree_t::best_fit(size_t size, size_t min_rest) const {
    free_block_t* found = smallest_of_at_least(root, size);
    // For size 10 and min_rest 4, a block of 12 is passed over and the second search asks for 14
    // or more.
    if (!found || found->size == size || found->size >= size + min_rest) return found;
    return smallest_of_at_least(root, size + min_rest);
}

}  // namespace varlo
