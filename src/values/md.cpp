/*
 * Wraps each block from smalloc in a header before the caller's bytes and a guard after them.
 * Allocation links the header into a ring of live blocks; freeing unlinks it, checks both guards,
 * overwrites the contents and passes the memory on. Reallocation unlinks the block and enters it
 * again as a new one. The functions that walk, describe and total the blocks read the same ring
 * and counters. A pointer passed in must be one that was given out here, since its header is found
 * by stepping back from it.
 */
#include "values/md.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "base/bytes.h"
#include "base/errors.h"
#include "base/log.h"
#include "values/live_blocks.h"
#include "values/outbuffer.h"
#include "values/poison.h"
#include "values/smalloc.h"

namespace varlo {
namespace {

constexpr uint32_t LEFT_GUARD = 0x4bee4bee;
// The bytes 4B EE 4B EE.
constexpr uint32_t RIGHT_GUARD = HOST_IS_LITTLE_ENDIAN ? 0xee4bee4b : 0x4bee4bee;
constexpr char FREED_FILL = 'x';
constexpr int SIZE_BITS = 48;
constexpr int UNUSED_TAG = 121;

struct md_node_t {
    md_node_t* older;
    md_node_t* newer;  // null once the block is freed
    const char* desc;
    uint64_t size : SIZE_BITS;
    uint64_t tag : 64 - SIZE_BITS;
    uint32_t id;
    uint32_t magic;  // last, so that it touches the caller's bytes
};

// Packed, because the guard directly follows the caller's bytes and may start at an odd address.
struct [[gnu::packed]] right_guard_t {
    uint32_t magic;
};

// With 8-byte pointers this is 40 + 4. A request for 100 bytes asks smalloc for 144: the caller's
// bytes start at offset 40 and the guard at 140.
constexpr size_t OVERHEAD = sizeof(md_node_t) + sizeof(right_guard_t);

// Closes the ring of live blocks: it is newer than the newest, and older than the oldest.
md_node_t ring{&ring, &ring, "", 0, 0, 0, 0};

struct stats_t {
    uint64_t alloc_calls = 0;
    uint64_t free_calls = 0;
    uint64_t realloc_calls = 0;
} stats;

uint64_t total_malloced = 0;
uint64_t hiwater = 0;
// Compared with the whole tag, not bit by bit, so it selects a single tag for logging.
int malloc_mask = UNUSED_TAG;

md_node_t* node_of(const void* block) {
    return static_cast<md_node_t*>(const_cast<void*>(block)) - 1;
}

void* block_unless_ring(md_node_t* node) {
    return node == &ring ? nullptr : node + 1;
}

right_guard_t* right_guard(md_node_t* node) {
    return reinterpret_cast<right_guard_t*>(reinterpret_cast<char*>(node + 1) + node->size);
}

// A negative number that was taken for a size fails this too.
bool is_legal_size(size_t size) {
    return size > 0 && size < size_t{1} << SIZE_BITS;
}

[[gnu::cold]] void log_traffic(const char* operation, const md_node_t* node) {
    const live_block_t block = describe_block(node + 1);
    debug_message("%s: %5d, [%-25s], %8" PRIxPTR ":(%zu)\n", operation, block.tag,
                  block.description, reinterpret_cast<uintptr_t>(block.address), block.size);
}

[[gnu::cold]] void log_damage(const char* side, const live_block_t& block) {
    debug_message("MDfree: %s side of entry corrupt: %s %04x at %" PRIxPTR "\n", side,
                  block.description, block.tag, header_address(block));
}

[[noreturn, gnu::cold]] void stop_at_stray_pointer(const md_node_t* node) {
    debug_message("md: debugmalloc: attempted to free non-malloc'd pointer %04" PRIxPTR "\n",
                  reinterpret_cast<uintptr_t>(node));
    std::abort();
}

inline void* MDmalloc(void* memory, size_t size, int tag, const char* description) {
    auto* node = static_cast<md_node_t*>(memory);
    // An empty ring needs no special case: ring.older is then the ring itself, so its newer is set
    // to this node as well.
    node->older = ring.older;
    node->newer = &ring;
    ring.older->newer = node;
    ring.older = node;

    // Only the pointer is kept, so the text must outlive the block.
    node->desc = description ? description : "default";
    node->size = size;
    node->tag = tag;
    // The callers raise their counters afterwards, so the first block gets 0, and a reallocated
    // one gets a new number.
    node->id = static_cast<uint32_t>(stats.alloc_calls + stats.realloc_calls);
    node->magic = LEFT_GUARD;
    right_guard(node)->magic = RIGHT_GUARD;
    poison(node, sizeof *node);
    poison(right_guard(node), sizeof(right_guard_t));

    total_malloced += size;
    if (total_malloced > hiwater) hiwater = total_malloced;
    if (tag == malloc_mask) log_traffic("MDmalloc", node);
    return node + 1;
}

inline void MDfree(md_node_t* node) {
    // The newer neighbour of a live block must point back at it. A null newer means that the block
    // was already unlinked.
    if (!node->newer || node->newer->older != node) stop_at_stray_pointer(node);
    node->newer->older = node->older;
    node->older->newer = node->newer;
    node->newer = nullptr;

    total_malloced -= node->size;
    // Damage is only reported, and the release goes on.
    check_guards(node + 1, log_damage);
    if (static_cast<int>(node->tag) == malloc_mask) log_traffic("MDfree", node);
}

}  // namespace

void* debugmalloc(size_t size, int tag, const char* description) {
    if (!is_legal_size(size)) fatal("illegal size in debugmalloc()");
    void* block = MDmalloc(smalloc_malloc(size + OVERHEAD), size, tag, description);
    ++stats.alloc_calls;
    return block;
}

void* debugcalloc(size_t count, size_t size, int tag, const char* description) {
    if (!is_legal_size(size)) fatal("illegal size in debugcalloc()");
    if (count == 0) {
        debug_message("md: debugmalloc: attempted to allocate zero bytes\n");
        std::abort();
    }
    return std::memset(debugmalloc(count * size, tag, description), 0, count * size);
}

void* debugrealloc(void* block, size_t size, int tag, const char* description) {
    if (!is_legal_size(size)) fatal("illegal size in debugrealloc()");
    // Unlinked before the move, as its neighbours hold the old address. MDmalloc() then writes a
    // new header and guard. Bytes past the old size are not cleared.
    MDfree(node_of(block));
    block = MDmalloc(smalloc_realloc(node_of(block), size + OVERHEAD), size, tag, description);
    ++stats.realloc_calls;
    return block;
}

void debugfree(const void* block) {
    md_node_t* node = node_of(block);
    ++stats.free_calls;
    MDfree(node);
    // MDfree() leaves the size in the header for this fill, which must come before the memory is
    // given up.
    std::memset(static_cast<void*>(node + 1), FREED_FILL, node->size);
    smalloc_free(node);
}

void set_tag(void* block, int tag) {
    node_of(block)->tag = tag;
}

void set_malloc_mask(int mask) {
    malloc_mask = mask;
}

void dump_malloc_data(outbuffer_t* out) {
    // A reallocation raises neither counter, so the difference is the number of live blocks.
    const uint64_t live = stats.alloc_calls - stats.free_calls;
    const struct {
        const char* name;
        uint64_t figure;
    } rows[] = {
        {"total malloc'd:", total_malloced},      {"high water mark:", hiwater},
        {"overhead:", live * OVERHEAD},           {"#alloc calls:", stats.alloc_calls},
        {"#free calls:", stats.free_calls},       {"#alloc - #free:", live},
        {"#realloc calls:", stats.realloc_calls},
    };
    outbuf_add(out, "using debug malloc:\n\n");
    for (const auto& [name, figure] : rows) outbuf_addv(out, "%-18s%10" PRIu64 "\n", name, figure);
}

live_block_t describe_block(const void* block) {
    md_node_t* node = node_of(block);
    return {node + 1, node->size, node->id, static_cast<int>(node->tag), node->desc};
}

// From here, older_block() leads through the live blocks to the oldest and then gives null. A
// reallocated block counts as new.
void* newest_block() {
    return block_unless_ring(ring.older);
}

void* older_block(const void* block) {
    return block_unless_ring(node_of(block)->older);
}

void check_guards(const void* block, void (*report)(const char* side, const live_block_t& block)) {
    md_node_t* node = node_of(block);
    if (node->magic != LEFT_GUARD) [[unlikely]]
        report("left", describe_block(block));
    if (right_guard(node)->magic != RIGHT_GUARD) [[unlikely]]
        report("right", describe_block(block));
}

uintptr_t header_address(const live_block_t& block) {
    return reinterpret_cast<uintptr_t>(node_of(block.address));
}

block_totals_t count_blocks() {
    block_totals_t counted;
    for_each_block([&](const live_block_t& block) {
        // One block can add to two rows, so the rows need not sum to total_malloced.
        for (const int row : {block.kind(), block.tag_class() >> 8}) {
            if (row >= NUM_TOTALS) continue;
            counted.totals[row] += static_cast<int64_t>(block.size);
            ++counted.blocks[row];
        }
    });
    return counted;
}

}  // namespace varlo
