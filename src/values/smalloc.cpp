// Sizes are counted in words. A block begins with a header word that holds its size, and the caller
// gets the word behind that. A free large block repeats its size in its last word, where the block
// that follows it can find it.
#include "values/smalloc.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "base/errors.h"
#include "values/free_tree.h"
#include "values/md.h"
#include "values/outbuffer.h"
#include "values/poison.h"
#include "values/upcalls.h"

namespace varlo {
namespace {

using word_t = uint64_t;
constexpr size_t WORD = sizeof(word_t);

// Only the header of a large block has flags.
constexpr word_t PREVIOUS_IN_USE = word_t{1} << 63;
constexpr word_t IN_USE = word_t{1} << 62;
// The last word of a piece poses as a block in use, and holds the size of all that lies before it.
constexpr word_t END_OF_PIECE = word_t{1} << 61;
constexpr word_t SIZE_MASK = END_OF_PIECE - 1;

constexpr size_t MIN_SMALL_WORDS = 2;
constexpr size_t MAX_SMALL_WORDS = 1 + 512 / WORD;
constexpr size_t CHUNK_WORDS = 16 * 1024 / WORD;
constexpr size_t MIN_FREE_WORDS = 9;
constexpr size_t PIECE_WORDS = 256 * 1024 / WORD;
static_assert(2 * WORD + sizeof(free_block_t) <= MIN_FREE_WORDS * WORD);

constexpr int SLOW_SHUTDOWN_MINUTES = 6;
constexpr int EXIT_OUT_OF_MEMORY = 2;
constexpr int EXIT_OUT_OF_MEMORY_AGAIN = 3;

struct t_stat {
    int64_t counter = 0;
    int64_t size = 0;

    void add(size_t words) {
        ++counter;
        size += static_cast<int64_t>(words * WORD);
    }
    void remove(size_t words) {
        --counter;
        size -= static_cast<int64_t>(words * WORD);
    }
};

t_stat sbrk_stat;
t_stat large_alloc_stat;
t_stat large_free_stat;
t_stat small_chunk_stat;
// In use or free. The report tells them apart, so that the free lists need count nothing.
t_stat small_carved_stat;

free_tree_t free_tree;

// By size. The word behind a header links the blocks of a list.
word_t* sfltable[MAX_SMALL_WORDS + 1];
word_t* next_unused = nullptr;
size_t unused_words = 0;

size_t words_for(size_t bytes) {
    return (bytes + 2 * WORD - 1) / WORD;
}

size_t size_of(const word_t* block) {
    return *block & SIZE_MASK;
}

size_t usable_bytes(const word_t* block) {
    return (size_of(block) - 1) * WORD;
}

word_t* block_of(void* handed_out) {
    return static_cast<word_t*>(handed_out) - 1;
}

word_t*& link_of(word_t* block) {
    return *reinterpret_cast<word_t**>(block + 1);
}

free_block_t* node_of(word_t* block) {
    return reinterpret_cast<free_block_t*>(block + 1);
}

// Free neighbours are always merged, so the block before this one is in use.
void add_to_free_list(word_t* block, size_t words) {
    block[0] = words | PREVIOUS_IN_USE;
    block[words - 1] = words;
    block[words] &= ~PREVIOUS_IN_USE;
    node_of(block)->size = words;
    free_tree.insert(node_of(block));
    large_free_stat.add(words);
}

void remove_from_free_list(word_t* block) {
    free_tree.remove(node_of(block));
    large_free_stat.remove(size_of(block));
}

// One free block that is not in the tree, or null.
word_t* request_piece(size_t words) {
    sbrk_stat.add(words + 1);
    auto* piece = static_cast<word_t*>(std::malloc((words + 1) * WORD));
    if (!piece) return nullptr;
    exempt_from_leak_check(piece);
    poison(piece, (words + 1) * WORD);
    piece[0] = words | PREVIOUS_IN_USE;
    piece[words] = words | IN_USE | END_OF_PIECE;
    return piece;
}

// The system gives no more, so this must not allocate as stdio might.
void announce(std::string_view message) {
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, message.data(), message.size());
}

// Returns when the request is worth making again.
[[gnu::cold]] void survive_exhaustion(bool can_try_the_tree) {
    static bool giving_up = false;
    if (giving_up) std::exit(EXIT_OUT_OF_MEMORY_AGAIN);
    if (reserved_area) {
        quarantine_bytes = 0;
        debugfree(reserved_area);
        reserved_area = nullptr;
        announce("Temporary out of MEMORY. Freeing reserve.\n");
        slow_shut_down_to_do = SLOW_SHUTDOWN_MINUTES;
    } else if (!can_try_the_tree) {
        giving_up = true;
        announce("Totally out of MEMORY.\n");
        dump_trace();
        std::exit(EXIT_OUT_OF_MEMORY);
    }
}

word_t* find_room(size_t words, bool own_piece) {
    for (;; own_piece = false) {
        if (free_block_t* fit = own_piece ? nullptr : free_tree.best_fit(words, MIN_FREE_WORDS)) {
            remove_from_free_list(block_of(fit));
            return block_of(fit);
        }
        if (word_t* piece = request_piece(own_piece || words > PIECE_WORDS ? words : PIECE_WORDS)) {
            return piece;
        }
        survive_exhaustion(own_piece);
    }
}

[[gnu::noinline]] word_t* large_malloc(size_t words, bool own_piece) {
    word_t* block = find_room(words, own_piece);
    const size_t rest = size_of(block) - words;
    if (rest >= MIN_FREE_WORDS) {
        add_to_free_list(block + words, rest);
    } else {
        // Only the end of a new piece can leave a sliver. It is never used.
        if (rest > 0) block[words] = rest | IN_USE;
        block[words] |= PREVIOUS_IN_USE;
    }
    block[0] = words | IN_USE | PREVIOUS_IN_USE;
    large_alloc_stat.add(words);
    return block;
}

[[gnu::noinline]] void large_free(word_t* block) {
    size_t words = size_of(block);
    large_alloc_stat.remove(words);
    if (word_t* next = block + words; !(*next & IN_USE)) {
        remove_from_free_list(next);
        words += size_of(next);
    }
    if (!(*block & PREVIOUS_IN_USE)) {
        block -= block[-1];
        remove_from_free_list(block);
        words += size_of(block);
    }
    // A piece that was cut to measure goes back, or a growing value would leave a trail of them.
    if (words > PIECE_WORDS && (block[words] & END_OF_PIECE) && size_of(block + words) == words) {
        sbrk_stat.remove(words + 1);
        std::free(block);
    } else {
        add_to_free_list(block, words);
    }
}

void small_free(word_t* block) {
    word_t*& list = sfltable[*block];
    link_of(block) = list;
    list = block;
}

word_t* carve(size_t words) {
    word_t* block = next_unused;
    next_unused += words;
    unused_words -= words;
    small_carved_stat.add(words);
    *block = words;
    return block;
}

[[gnu::noinline]] word_t* new_small_block(size_t words) {
    if (unused_words < words) {
        if (unused_words > 0) {
            word_t* leftover = carve(unused_words);
            if (size_of(leftover) >= MIN_SMALL_WORDS) small_free(leftover);
        }
        next_unused = large_malloc(1 + CHUNK_WORDS, true) + 1;
        unused_words = CHUNK_WORDS;
        small_chunk_stat.add(CHUNK_WORDS);
    }
    return carve(words);
}

word_t* take_block(size_t words) {
    if (words > MAX_SMALL_WORDS) return large_malloc(words, false);
    word_t* block = sfltable[words];
    if (!block) return new_small_block(words);
    sfltable[words] = link_of(block);
    return block;
}

void release_block(word_t* block) {
    if (*block <= MAX_SMALL_WORDS) {
        small_free(block);
    } else {
        large_free(block);
    }
}

void release_after_quarantine(word_t* block) {
    static word_t* oldest = nullptr;
    static word_t* newest = nullptr;
    static size_t bytes = 0;

    link_of(block) = nullptr;
    (oldest ? link_of(newest) : oldest) = block;
    newest = block;
    bytes += usable_bytes(block);
    while (bytes > quarantine_bytes) {
        word_t* due = oldest;
        oldest = link_of(due);
        bytes -= usable_bytes(due);
        release_block(due);
    }
}

// Moves the contents to a block with room for half as much again.
void* move_to_larger(void* block, size_t size) {
    const size_t usable = usable_bytes(block_of(block));
    void* larger = smalloc_malloc(std::max(size, usable + usable / 2));
    unpoison(block, usable);
    std::memcpy(larger, block, usable);
    smalloc_free(block);
    return larger;
}

t_stat count_small_free_blocks() {
    t_stat found;
    for (word_t* block : sfltable) {
        for (; block; block = link_of(block)) found.add(size_of(block));
    }
    return found;
}

}  // namespace

void* smalloc_malloc(size_t size) {
    if (size == 0) fatal("Malloc size 0.\n");
    word_t* block = take_block(words_for(size));
    unpoison(block + 1, size);
    return block + 1;
}

void* smalloc_calloc(size_t count, size_t size) {
    if (count == 0 || size == 0) return nullptr;
    return std::memset(smalloc_malloc(count * size), 0, count * size);
}

void* smalloc_realloc(void* block, size_t size) {
    if (size > usable_bytes(block_of(block))) block = move_to_larger(block, size);
    poison(block, usable_bytes(block_of(block)));
    unpoison(block, size);
    return block;
}

void smalloc_free(void* block) {
    if (!block) return;
    if (SANITIZING) {
        poison(block, usable_bytes(block_of(block)));
        release_after_quarantine(block_of(block));
    } else {
        release_block(block_of(block));
    }
}

void show_mstats(outbuffer_t* out, const char* title) {
    // All figures are taken first, since writing the report allocates.
    const t_stat small_free = count_small_free_blocks();
    const t_stat small_alloc{small_carved_stat.counter - small_free.counter,
                             small_carved_stat.size - small_free.size};
    const size_t unused_size = unused_words * WORD;
    const struct {
        const char* name;
        t_stat stat;
        const char* ending;
    } rows[] = {
        {"sbrk requests:", sbrk_stat, "(a)\n"},
        {"large blocks:", large_alloc_stat, "(b)\n"},
        {"large free blocks:", large_free_stat, "(c)\n\n"},
        {"small chunks:", small_chunk_stat, "(d)\n"},
        {"small blocks:", small_alloc, "(e)\n"},
        {"small free blocks:", small_free, "(f)\n"},
    };

    outbuf_addv(out, "Memory allocation statistics %s\n", title);
    outbuf_add(out, "Type                   Count      Space (bytes)\n");
    for (const auto& [name, stat, ending] : rows) {
        outbuf_addv(out, "%-19s%8" PRId64 "        %10" PRId64 " %s", name, stat.counter, stat.size,
                    ending);
    }
    outbuf_addv(out, "unused from current chunk          %10zu (g)\n\n", unused_size);
    outbuf_add(out,
               "    Small blocks are stored in small chunks, which are allocated as\n"
               "large blocks.  Therefore, the total large blocks allocated (b) plus\n"
               "the large free blocks (c) should equal total storage from sbrk (a).\n"
               "Similarly, (e) + (f) + (g) equals (d).  The total amount of storage\n"
               "wasted is (c) + (f) + (g); the amount allocated is (b) - (f) - (g).\n");
}

}  // namespace varlo
