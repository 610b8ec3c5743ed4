// The free large blocks, as an AVL tree ordered by size and then by address. The nodes lie in the
// blocks themselves.
#pragma once

#include <cstddef>

namespace varlo {

struct free_block_t {
    size_t size;  // in words
    free_block_t* left;
    free_block_t* right;
    int height;
};

struct free_tree_t {
    free_block_t* root = nullptr;

    // The caller sets the size, and leaves it alone while the block is in the tree.
    void insert(free_block_t* block);
    void remove(const free_block_t* block);

    // A block of exactly this size, or else the smallest that has at least min_rest words to spare.
    free_block_t* best_fit(size_t size, size_t min_rest) const;
};

}  // namespace varlo
