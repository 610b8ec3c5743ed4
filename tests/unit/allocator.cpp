// The free tree, and the two allocators above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <regex>
#include <set>
#include <vector>

#include "values/free_tree.h"
#include "values/md.h"
#include "values/outbuffer.h"
#include "values/poison.h"
#include "values/smalloc.h"

namespace {

using namespace varlo;

// Checks the balance of every node on the way.
int list_sizes(const free_block_t* tree, std::vector<size_t>& sizes) {
    // An empty subtree has height 0, and a node is one higher than its taller child. The left
    // subtree is visited before the node and the right one after it, so the sizes of an ordered
    // tree come out ascending.
    if (!tree) return 0;
    const int left = list_sizes(tree->left, sizes);
    sizes.push_back(tree->size);
    const int right = list_sizes(tree->right, sizes);
    EXPECT_LE(std::abs(left - right), 1);
    return 1 + std::max(left, right);
}

TEST(FreeTree, StaysOrderedAndBalancedAndFindsTheBestFit) {
    std::mt19937 random(1);
    std::vector<free_block_t> blocks(300);
    std::multiset<size_t> model;
    free_tree_t tree;
    for (int step = 0; step < 5000; ++step) {
        free_block_t& block = blocks[random() % blocks.size()];
        // A size of 0 marks a block that is outside the tree. Inside it, a block has a size from 9
        // to 408, so equal sizes do occur among 300 blocks.
        if (block.size == 0) {
            block.size = 9 + random() % 400;
            model.insert(block.size);
            tree.insert(&block);
        } else {
            tree.remove(&block);
            // Erasing through find() takes out one copy; erasing by value would drop all blocks of
            // that size from the model. The size is cleared last because find() still needs it.
            model.erase(model.find(block.size));
            block.size = 0;
        }
        std::vector<size_t> sizes;
        list_sizes(tree.root, sizes);
        ASSERT_TRUE(std::ranges::equal(sizes, model));

        // A block that would leave a rest too small to be one is passed over.
        const size_t wanted = 9 + random() % 400;
        // An exact fit wins, and otherwise the rest must be 9 or more. With 20 wanted and blocks
        // of 25 and 29, the 25 would leave 5 and is skipped, while the 29 leaves 9 and is
        // expected.
        const auto expected = model.lower_bound(model.contains(wanted) ? wanted : wanted + 9);
        const free_block_t* fit = tree.best_fit(wanted, 9);
        ASSERT_EQ(fit ? fit->size : 0, expected == model.end() ? 0 : *expected);
    }
}

class BlockAllocator : public testing::Test {
protected:
    void SetUp() override {
        quarantine_bytes = 0;
        // From now on the report finds its own blocks on the free lists.
        bytes('a');
    }
    void TearDown() override { quarantine_bytes = usual_quarantine_; }

    // The figure that the report marks with this letter.
    static int64_t bytes(char letter) {
        // The text is copied before the buffer is released, and the copy must outlive the match,
        // which points into it. For 'd' the pattern finds the digits in front of " (d)" at the end
        // of a line. If the report had no such figure, stoll would throw on the empty group and
        // the test would fail.
        outbuffer_t out;
        show_mstats(&out, "test");
        const std::string report(out.text());
        outbuf_release(&out);
        std::smatch found;
        std::regex_search(report, found, std::regex(std::string("(\\d+) \\(") + letter + "\\)\n"));
        return std::stoll(found[1]);
    }

private:
    // Read when the fixture is constructed, which is before SetUp() sets the global to 0, so
    // TearDown() can put the old value back for the tests that follow.
    const size_t usual_quarantine_ = quarantine_bytes;
};

// Three blocks of 80,000 are freed in each of their six orders. The 240,000 asked for next must
// then come from the joined space: if an order left the neighbours apart, the figure for memory
// taken from the system would grow.
TEST_F(BlockAllocator, NeighboursMergeInEveryOrder) {
    std::vector<int> order = {0, 1, 2};
    do {
        void* blocks[3];
        for (void*& block : blocks) block = smalloc_malloc(80'000);
        const int64_t from_the_system = bytes('a');
        for (const int i : order) smalloc_free(blocks[i]);
        void* whole = smalloc_malloc(240'000);
        EXPECT_EQ(bytes('a'), from_the_system);
        smalloc_free(whole);
    } while (std::ranges::next_permutation(order).found);
}

TEST_F(BlockAllocator, APieceCutToMeasureGoesBackToTheSystem) {
    const int64_t before = bytes('a');
    // These are 200 sizes, from 272,000 to 399,360, each freed before the next is asked for, so
    // nothing is in use when the figure is read again.
    for (size_t size = 272'000; size < 400'000; size += 640) smalloc_free(smalloc_malloc(size));
    EXPECT_EQ(bytes('a'), before);
}

TEST_F(BlockAllocator, AGrowingBlockSeldomMovesAndAShrinkingOneNever) {
    auto* block = static_cast<char*>(smalloc_malloc(1));
    block[0] = 'v';
    int moves = 0;
    // The block grows in 10,000 steps of 100 bytes, and fewer than 30 of them may change its
    // address.
    for (size_t size = 2; size < 1'000'000; size += 100) {
        auto* grown = static_cast<char*>(smalloc_realloc(block, size));
        moves += grown != block;
        block = grown;
    }
    EXPECT_LT(moves, 30);
    EXPECT_EQ(block[0], 'v');
    // Shrinking from almost a million bytes to one must give the same address back.
    EXPECT_EQ(smalloc_realloc(block, 1), block);
    smalloc_free(block);
}

// Each slot fills its block with its own number, so a write that strays into another slot's block
// shows up when that slot is next drawn.
TEST_F(BlockAllocator, BlocksKeepTheirContentsAndTheFiguresAddUp) {
    struct block_t {
        char* start = nullptr;
        size_t size = 0;
    } blocks[200];
    std::mt19937 random(2);
    for (int step = 0; step < 20'000; ++step) {
        const size_t slot = random() % std::size(blocks);
        auto& [start, size] = blocks[slot];
        // The upper bound is a power of two from 1 to 524,288, which makes small blocks as common
        // as large ones. A shift of 3, for instance, gives sizes from 1 to 8.
        const size_t new_size = 1 + random() % (size_t{1} << random() % 20);
        // A slot that has not been used has a null start and size 0, and compares equal to the
        // empty string.
        ASSERT_EQ(std::string_view(start, size), std::string(size, static_cast<char>(slot)));
        size_t kept = std::min(size, new_size);
        if (start && random() % 2) {
            start = static_cast<char*>(smalloc_realloc(start, new_size));
        } else {
            // A fresh block owes nothing to the old one, so kept becomes 0 and the check below
            // compares two empty texts. After a realloc, the smaller of the two sizes must have
            // survived.
            smalloc_free(start);
            start = static_cast<char*>(smalloc_malloc(new_size));
            kept = 0;
        }
        ASSERT_EQ(std::string_view(start, kept), std::string(kept, static_cast<char>(slot)));
        std::memset(start, static_cast<char>(slot), size = new_size);
    }
    for (const block_t& block : blocks) smalloc_free(block.start);

    // The result is thrown away: as in SetUp(), this first report leaves its own blocks on the
    // free lists, so that the figures read next do not shift between calls.
    bytes('a');
    EXPECT_EQ(bytes('e') + bytes('f') + bytes('g'), bytes('d'));
    // What is missing is an end marker for each piece, and perhaps a sliver.
    EXPECT_NEAR(bytes('b') + bytes('c'), bytes('a'), bytes('a') / 1000);
}

TEST(TaggedAllocator, GuardsABlockAndFillsItWhenItIsFreed) {
    auto* block = static_cast<char*>(debugcalloc(3, 1, TAG_MISC, "test"));
    // The four bytes after the three that were asked for are the guard. They are poisoned in a
    // sanitizer build, so they must be opened before they are read. The length 7 is given because
    // the zeros would end a C string.
    unpoison(block, 7);
    EXPECT_EQ(std::string_view(block, 7), std::string_view("\0\0\0\x4B\xEE\x4B\xEE", 7));
    debugfree(block);
    // Freeing closes the block again. Its three bytes are now filled with 'x', and the guard is
    // unchanged.
    unpoison(block, 7);
    EXPECT_EQ(std::string_view(block, 7), "xxx\x4B\xEE\x4B\xEE");
}

TEST(TaggedAllocator, TheSanitizerSeesInside) {
    if (!SANITIZING) GTEST_SKIP() << "This build has no sanitizer.";
    // Shrinking from 100 to 13 makes 12 the last valid index. Indices 13 and 50 belonged to the
    // block before, and must be refused now.
    void* memory = debugrealloc(debugmalloc(100, TAG_MISC, "test"), 13, TAG_MISC, "test");
    // Volatile keeps the compiler from dropping writes whose results are not read. The fatal ones
    // run in a child process, so this process goes on with its block intact.
    volatile char* block = static_cast<char*>(memory);
    block[0] = 1;
    block[12] = 1;
    EXPECT_DEATH(block[-1] = 1, "use-after-poison");
    EXPECT_DEATH(block[13] = 1, "use-after-poison");
    EXPECT_DEATH(block[50] = 1, "use-after-poison");

    debugfree(memory);
    // The same size is asked for again. If the freed block were handed out for it, the write
    // through the old pointer would succeed.
    void* next = debugmalloc(100, TAG_MISC, "test");
    EXPECT_DEATH(block[0] = 1, "use-after-poison");
    debugfree(next);
}

}  // namespace
