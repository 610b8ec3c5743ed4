/*
 * Keeps a hash table of shared strings, and allocates, resizes and frees counted strings of both
 * kinds. A text wanted as a shared string is cut, hashed and looked up; a hit gains a reference,
 * and a miss gets a new block that is linked into the table. Both kinds go through
 * allocate_counted() and deallocate_counted(), so the totals that add_string_status() reports
 * cover private strings too. init_strings() must run before any lookup, because choosing a bucket
 * needs a table that is not empty.
 */
#include "values/stralloc.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstring>
#include <span>

#include "base/errors.h"
#include "base/limits.h"
#include "base/settings.h"
#include "base/text.h"
#include "values/md.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

// The table grows by itself, so a larger setting would only waste memory.
constexpr int MAX_FIRST_TABLE_SIZE = 1 << 20;

// As many buckets as a power of two, and never fewer than there are strings.
std::span<block_t*> base_table;
size_t num_shared_strings = 0;

int64_t num_str_searches = 0;
int64_t search_len = 0;

char* text_of(block_t* block) {
    return reinterpret_cast<char*>(block + 1);
}

// The mask stands for a modulo and works only because the size is a power of two: with 8 buckets,
// hash 13 lands in 13 & 7 = 5.
block_t*& bucket_for(uint32_t hash) {
    return base_table[hash & (base_table.size() - 1)];
}

void link_block(block_t* block) {
    block_t*& bucket = bucket_for(block->hash);
    block->next = bucket;
    bucket = block;
}

// The new table must be in base_table before the old chains are walked, since link_block() picks
// its buckets there. The first call has no old table, so it moves and frees nothing.
void resize_table(size_t size) {
    const std::span<block_t*> old = base_table;
    void* buckets = debugcalloc(size, sizeof(block_t*), TAG_STRING_TABLE, "init_strings");
    base_table = {static_cast<block_t**>(buckets), size};
    overhead_bytes += static_cast<int64_t>(base_table.size_bytes() - old.size_bytes());
    for (block_t* chain : old) {
        while (block_t* block = chain) {
            // Read before link_block(), which overwrites block->next.
            chain = block->next;
            link_block(block);
        }
    }
    if (!old.empty()) debugfree(old.data());
}

std::string_view cut_to_limit(std::string_view text) {
    return text.substr(0, max_string_length);
}

// The text as the table would store it. A search must use the same, or it would never find it.
std::string_view as_shared(std::string_view text) {
    text = cut_to_limit(text);
    // Without a NUL, find() gives npos and substr() keeps the whole text.
    return text.substr(0, text.find('\0'));
}

block_t* sfindblock(std::string_view text, uint32_t hash) {
    ++num_str_searches;
    for (block_t* block = bucket_for(hash); block; block = block->next) {
        ++search_len;
        if (block->hash == hash && counted_text(text_of(block)) == text) return block;
    }
    return nullptr;
}

// A counted string with one reference. Whatever its header has before the counts is not set.
char* allocate_counted(size_t header_size, size_t size, int tag, const char* description) {
    char* text =
        static_cast<char*>(debugmalloc(header_size + size + 1, tag, description)) + header_size;
    // The count starts at 0 because ref_string() below raises it to 1, and adds to allocd_strings
    // and allocd_bytes what unref_string() later takes back. It needs the size set by then.
    string_header(text) = {.extra_ref = 0, .size = static_cast<uint32_t>(size), .ref = 0};
    text[size] = '\0';
    ++num_distinct_strings;
    bytes_distinct_strings += static_cast<int64_t>(size + 1);
    overhead_bytes += static_cast<int64_t>(header_size);
    ref_string(text);
    return text;
}

// The size is read before the block goes. The reference totals are not touched here, as
// unref_string() has already lowered them.
void deallocate_counted(size_t header_size, const char* text) {
    --num_distinct_strings;
    bytes_distinct_strings -= string_header(text).size + 1;
    overhead_bytes -= static_cast<int64_t>(header_size);
    debugfree(text - header_size);
}

const char* alloc_new_string(std::string_view text, uint32_t hash) {
    // Growing keeps the average at one string per bucket or less: with 4 buckets, the fifth string
    // doubles the table to 8. It comes before link_block(), which must choose the bucket by the
    // new size.
    if (++num_shared_strings > base_table.size()) resize_table(2 * base_table.size());
    char* shared =
        allocate_counted(sizeof(block_t), text.size(), TAG_SHARED_STRING, "alloc_new_string");
    text.copy(shared, text.size());
    shared_block(shared).hash = hash;
    link_block(&shared_block(shared));
    return shared;
}

}  // namespace

void init_strings() {
    const unsigned wanted = std::clamp(setting(Setting::hash_table_size), 1, MAX_FIRST_TABLE_SIZE);
    // A setting of 1000 gives 1024 buckets, and 0 or less gives 1. The upper bound is itself a
    // power of two, so rounding up cannot pass it.
    resize_table(std::bit_ceil(wanted));
}

const char* findstring(std::string_view text) {
    text = as_shared(text);
    block_t* block = sfindblock(text, hash_text(text));
    return block ? text_of(block) : nullptr;
}

const char* make_shared_string(std::string_view text) {
    text = as_shared(text);
    const uint32_t hash = hash_text(text);
    block_t* block = sfindblock(text, hash);
    return block ? ref_string(text_of(block)) : alloc_new_string(text, hash);
}

void check_in_table(const char* counted, const char* misuse) {
    // Hashes the text instead of reading block_t::hash, since a private string has no such field
    // in front of it.
    for (block_t* block = bucket_for(hash_text(counted_text(counted))); block;
         block = block->next) {
        if (text_of(block) == counted) return;
    }
    fatal("%s%s.\n", misuse, counted);
}

void deallocate_string(const char* shared) {
    const block_t& block = shared_block(shared);
    // Holds the address of the pointer that leads to the block, so the head of a chain and a later
    // block are unlinked the same way.
    block_t** link = &bucket_for(block.hash);
    for (; *link != &block; link = &(*link)->next) {
        if (!*link) fatal("stralloc: deallocate_string called on non-shared string: %s.\n", shared);
    }
    *link = block.next;
    --num_shared_strings;
    deallocate_counted(sizeof(block_t), shared);
}

char* int_new_string(size_t size, const char* description) {
    return allocate_counted(sizeof(malloc_block_t), size, TAG_MALLOC_STRING, description);
}

char* new_string_from(std::string_view text, const char* description) {
    char* copy = int_new_string(text.size(), description);
    text.copy(copy, text.size());
    return copy;
}

char* int_string_copy(std::string_view text, const char* description) {
    return new_string_from(cut_to_limit(text), description);
}

char* int_string_unlink(const char* counted, const char* description) {
    char* copy = new_string_from(counted_text(counted), description);
    free_malloced_string(counted);
    return copy;
}

char* extend_string(char* counted, size_t size) {
    // Signed, so shrinking from 5 to 3 gives -2. One holder means one reference, so the same
    // growth fits both totals.
    const int64_t growth = static_cast<int64_t>(size) - string_header(counted).size;
    allocd_bytes += growth;
    bytes_distinct_strings += growth;

    auto* header = static_cast<malloc_block_t*>(debugrealloc(&string_header(counted),
                                                             sizeof(malloc_block_t) + size + 1,
                                                             TAG_MALLOC_STRING, "extend_string"));
    header->size = static_cast<uint32_t>(size);
    counted = reinterpret_cast<char*>(header + 1);
    counted[size] = '\0';
    return counted;
}

void deallocate_malloced_string(const char* counted) {
    deallocate_counted(sizeof(malloc_block_t), counted);
}

char* add_slash(std::string_view name) {
    if (name == "<function>") return int_string_copy(name, "add_slash");
    char* path = int_new_string(1 + name.size(), "add_slash");
    path[0] = '/';
    name.copy(path + 1, name.size());
    return path;
}

char* int_alloc_cstring(std::string_view text, const char* description) {
    char* copy = allocate_items<char>(text.size() + 1, TAG_STRING, description);
    copy[text.copy(copy, text.size())] = '\0';
    return copy;
}

int64_t add_string_status(outbuffer_t* out, int verbose) {
    if (verbose == 1)
        outbuf_add(out, "All strings:\n-------------------------\t Strings    Bytes\n");
    if (verbose != -1) {
        outbuf_addv(out, "All strings:\t\t\t%8" PRId64 " %8" PRId64 " + %" PRId64 " overhead\n",
                    num_distinct_strings, bytes_distinct_strings, overhead_bytes);
    }
    if (verbose == 1) {
        outbuf_addv(out, "Total asked for\t\t\t%8" PRId64 " %8" PRId64 "\n", allocd_strings,
                    allocd_bytes);
        // Below 100 means that sharing saves more than headers and buckets cost: 600 bytes of
        // strings and 200 of overhead for 1600 asked give 50. The max() avoids dividing by zero.
        outbuf_addv(
            out, "Space actually required/total string bytes %" PRId64 "%%\n",
            (bytes_distinct_strings + overhead_bytes) * 100 / std::max<int64_t>(allocd_bytes, 1));
        outbuf_addv(out, "Searches: %" PRId64 "    Average search length: %6.3f\n",
                    num_str_searches,
                    static_cast<double>(search_len) /
                        static_cast<double>(std::max<int64_t>(num_str_searches, 1)));
    }
    return bytes_distinct_strings + overhead_bytes;
}

}  // namespace varlo
