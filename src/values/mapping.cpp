/*
 * Stores key and value pairs in chained hash tables whose nodes come from one shared pool. A
 * search turns its key into a bucket and yields the link that points at the node, so an entry can
 * be removed without a second walk. An insertion searches first, then puts a new node at the head
 * of its bucket, and the table doubles once enough buckets are in use. A mapping with a long chain
 * gets an index of links, which later changes have to update or drop.
 */
#include "values/mapping.h"

#include <algorithm>
#include <bit>

#include "base/errors.h"
#include "values/array.h"
#include "values/mapping_index.h"
#include "values/marks.h"
#include "values/object_record.h"
#include "values/poison.h"
#include "values/release.h"

namespace varlo {
namespace {

constexpr int MIN_BUCKETS = 8;
constexpr int MAX_GROWN_BUCKETS = 32768;
// 65535 rounds down to 32768 and doubles to 65536 buckets, whose mask, 65535, is the largest that
// table_size can hold.
constexpr int MAX_EXPECTED_ENTRIES = 65535;
// This counts buckets in use, not entries. With 8 buckets, 8 * 80 / 100 is 6, so the sixth bucket
// to come into use doubles the table, however many entries the other five hold.
constexpr int FILL_PERCENT = 80;
// Sixteen neighbouring ints share a bucket, which must not count as long.
constexpr int LONG_CHAIN = 24;
// An entry is charged to the owner as two array items.
constexpr int CELLS_PER_ENTRY = 2;
constexpr int NODES_PER_BLOCK = 256;
constexpr int64_t NODE_BYTES = sizeof(mapping_node_t);

using link_t = mapping_node_t**;

// The pool of nodes. Its blocks are kept for good.

struct mapping_node_block_t {
    mapping_node_block_t* next;
    mapping_node_t nodes[NODES_PER_BLOCK];
};

mapping_node_block_t* mapping_node_blocks = nullptr;
mapping_node_t* free_nodes = nullptr;

// The free list runs through next, so only the values are poisoned.
void recycle(mapping_node_t* node) {
    node->next = free_nodes;
    free_nodes = node;
    poison(node->values, sizeof node->values);
}

[[gnu::noinline]] void add_node_block() {
    auto* block = allocate_items<mapping_node_block_t>(1, TAG_MAPPING_NODES, "new_map_node");
    block->next = mapping_node_blocks;
    mapping_node_blocks = block;
    for (int i = NODES_PER_BLOCK; i-- > 0;) recycle(&block->nodes[i]);
}

// A stored key is copied as it is: a destructed object that turned into 0 would be in the wrong
// bucket.
mapping_node_t* push_new_node(link_t bucket, const svalue_t& key) {
    if (!free_nodes) add_node_block();
    mapping_node_t* node = free_nodes;
    free_nodes = node->next;
    unpoison(node->values, sizeof node->values);
    node->key() = key.type == T_OBJECT ? object_cell(add_ref(key.u.ob, "assign_svalue_no_free"))
                                       : copy_of(key);
    node->next = *bucket;
    *bucket = node;
    return node;
}

// Both cells are released before recycle() poisons them. It also overwrites next, so a loop over a
// chain must read next before it calls this.
void free_node(mapping_node_t* node, const char* freer) {
    int_free_svalue(&node->key(), freer);
    int_free_svalue(&node->value(), "free_node");
    recycle(node);
}

// The table.

int num_buckets(const mapping_t* mapping) {
    return mapping->table_size + 1;
}

int table_bytes(const mapping_t* mapping) {
    return num_buckets(mapping) * static_cast<int>(sizeof(mapping_node_t*));
}

// The mask gives a bucket in range even for a negative hash: the int key -1 hashes to -1 and lands
// in bucket 7 of 8.
link_t bucket_for(const mapping_t* mapping, const svalue_t& key) {
    return &mapping->table[key_hash(key) & mapping->table_size];
}

void count_entries(mapping_t* mapping, int change) {
    mapping->count += change;
    total_mapping_nodes += change;
    total_mapping_size += change * NODE_BYTES;
}

// The number of buckets must be a power of two, or the mask would miss some. The caller has to set
// unfilled, which starts at 0.
mapping_t* new_mapping(int buckets, const char* description, const char* table_description) {
    auto* mapping = allocate_record<mapping_t>(TAG_MAPPING, description);
    mapping->table = static_cast<link_t>(
        debugcalloc(buckets, sizeof(mapping_node_t*), TAG_MAPPING_TABLE, table_description));
    mapping->table_size = static_cast<uint16_t>(buckets - 1);
    mapping->stats = current_stats();
    ++num_mappings;
    total_mapping_size += static_cast<int64_t>(sizeof *mapping) + table_bytes(mapping);
    trace_mapping("creation", mapping);
    return mapping;
}

// Records where each node is pointed at from: the table slot for the first of a chain, the
// predecessor's next for the others.
[[gnu::noinline]] void build_index(const mapping_t* mapping) {
    mapping->index = allocate_record<mapping_index_t>(TAG_INDEX, "mapping index");
    for (int bucket = 0; bucket < num_buckets(mapping); ++bucket) {
        for (link_t link = &mapping->table[bucket]; *link; link = &(*link)->next) {
            mapping->index->add(link);
        }
    }
}

void drop_index(mapping_t* mapping) {
    if (!mapping->index) return;
    // The index's own storage has to go first, as debugfree() runs no destructor.
    mapping->index->release();
    debugfree(mapping->index);
    mapping->index = nullptr;
}

// Null when the key is absent.
inline link_t find_link(const mapping_t* mapping, const svalue_t& key) {
    if (mapping->index && mapping->index->can_find(key)) return mapping->index->find(key);
    link_t link = bucket_for(mapping, key);
    int passed = 0;
    for (; *link && !msameval(key, (*link)->key()); link = &(*link)->next) ++passed;
    // The walk that passes a 25th node builds the index, whether or not it finds the key. Building
    // moves no links, so the one found here stays good.
    if (passed > LONG_CHAIN && !mapping->index) build_index(mapping);
    return *link ? link : nullptr;
}

// Moves the nodes whose hash has the new bit to the bucket that far up, which reverses their order.
void split_bucket(mapping_t* mapping, link_t lower, int new_bit) {
    // When 8 buckets become 16, new_bit is 8. The int 48 hashes to 3 and stays in bucket 3, while
    // 176 hashes to 11 and moves from bucket 3 to 11. The upper slot is cleared because the
    // reallocation does not clear the added half.
    const link_t upper = lower + new_bit;
    *upper = nullptr;
    for (link_t link = lower; mapping_node_t* node = *link;) {
        if (key_hash(node->key()) & new_bit) {
            *link = node->next;
            node->next = *upper;
            *upper = node;
        } else {
            link = &node->next;
        }
    }
    // Only a chain that ends up in both halves brings one more bucket into use.
    if (*lower && *upper) --mapping->unfilled;
}

// A table that refuses is left with nothing unfilled. That count then wraps, so it is not asked
// again.
[[gnu::noinline]] bool growMap(mapping_t* mapping) {
    const int buckets = num_buckets(mapping);
    if (2 * buckets > MAX_GROWN_BUCKETS) return false;
    trace_mapping("growth", mapping);
    // The index holds addresses of table slots and next fields, which the reallocation and the
    // splits make stale.
    drop_index(mapping);
    // This needs the old table_size: doubling adds as many bytes as the table has now.
    total_mapping_size += table_bytes(mapping);
    mapping->table_size = static_cast<uint16_t>(2 * buckets - 1);
    mapping->table = static_cast<link_t>(
        debugrealloc(mapping->table, table_bytes(mapping), TAG_MAPPING_TABLE, "growMap"));
    // This is the allowance for the added half, from which split_bucket() takes the buckets that
    // it brings into use. Growing from 8 to 16 gives 6, and two split chains leave 4.
    mapping->unfilled = static_cast<uint16_t>(buckets * FILL_PERCENT / 100);
    for (int i = 0; i < buckets; ++i) split_bucket(mapping, &mapping->table[i], buckets);
    return true;
}

svalue_t* find_or_add(mapping_t* mapping, svalue_t* cell, bool release_old, insertion_t rules) {
    trace_mapping("lookup for insertion", mapping);
    // Every mapping holds a reference to each of its string keys, so a string that this cell alone
    // holds once it is shared is a key nowhere, and its chain need not be searched.
    if (is_unshared_string(*cell)) {
        share_string_svalue(cell);
        if (string_header(cell->u.string).ref == 1) return add_entry(mapping, *cell, rules);
    }
    const svalue_t& key = as_key(cell);
    const link_t link = find_link(mapping, key);
    if (!link) return add_entry(mapping, key, rules);

    svalue_t* value = &(*link)->value();
    if (release_old) assign_svalue(value, &const0u);
    return value;
}

// Keys and values come out in the same order, so equal positions belong together while the mapping
// is unchanged.
array_t* column(const mapping_t* mapping, int which) {
    trace_mapping(which == 0 ? "keys" : "values", mapping);
    array_t* array = allocate_empty_array(mapping->count);
    svalue_t* to = array->item;
    mapTraverse(mapping,
                [&](mapping_node_t& node) { assign_svalue_no_free(to++, &node.values[which]); });
    return array;
}

}  // namespace

mapping_t* allocate_mapping(int expected_entries) {
    const int entries = std::min({expected_entries, max_mapping_size, MAX_EXPECTED_ENTRIES});
    // Nine entries round down to 8 and get 16 buckets, and 100 get 128. Zero or less gets 8.
    const int buckets = entries <= MIN_BUCKETS
                            ? MIN_BUCKETS
                            : 2 * static_cast<int>(std::bit_floor<unsigned>(entries));
    mapping_t* mapping = new_mapping(buckets, "allocate_mapping: 1", "allocate_mapping: 3");
    mapping->unfilled = static_cast<uint16_t>(buckets * FILL_PERCENT / 100);
    // The owner never gets this back.
    add_array_size(mapping->stats, 2 * table_bytes(mapping));
    return mapping;
}

// Each chain of the copy is in reverse order.
mapping_t* copyMapping(const mapping_t* mapping) {
    mapping_t* copy = new_mapping(num_buckets(mapping), "copy_mapping: 1", "copy_mapping: 2");
    // With as many buckets, each key keeps its bucket number, so the source's allowance holds for
    // the copy too.
    copy->unfilled = mapping->unfilled;
    count_entries(copy, mapping->count);
    add_array_size(copy->stats, wrapping_multiply(CELLS_PER_ENTRY, copy->count));
    for (int bucket = mapping->table_size; bucket >= 0; --bucket) {
        for (mapping_node_t* node = mapping->table[bucket]; node; node = node->next) {
            push_new_node(&copy->table[bucket], node->key())->value() = copy_of(node->value());
        }
    }
    return copy;
}

void dealloc_mapping(mapping_t* mapping) {
    release_container(mapping, Container::mapping);
}

void destroy_mapping(mapping_t* mapping) {
    trace_mapping("destruction", mapping);
    // This must read count before the next call sets it to 0.
    add_array_size(mapping->stats, wrapping_multiply(-CELLS_PER_ENTRY, mapping->count));
    count_entries(mapping, -mapping->count);
    total_mapping_size -= static_cast<int64_t>(sizeof *mapping) + table_bytes(mapping);
    --num_mappings;

    for (int bucket = mapping->table_size; bucket >= 0; --bucket) {
        for (mapping_node_t* next = mapping->table[bucket]; mapping_node_t* node = next;) {
            next = node->next;
            free_node(node, "free_mapping");
        }
    }
    drop_index(mapping);
    debugfree(mapping->table);
    debugfree(mapping);
}

// The result may be the cell itself, so it lasts no longer than the cell. A destructed object is
// left in its cell.
const svalue_t& as_key(svalue_t* cell) {
    if (is_unshared_string(*cell)) share_string_svalue(cell);
    return holds_destructed_object(*cell) ? const0u : *cell;
}

// Growth relinks nodes but does not move them, so the result holds until the entry is removed.
mapping_node_t* find_entry(const mapping_t* mapping, const svalue_t& key) {
    const link_t link = find_link(mapping, key);
    return link ? *link : nullptr;
}

svalue_t* add_entry(mapping_t* mapping, const svalue_t& key, insertion_t rules) {
    link_t bucket = bucket_for(mapping, key);
    // Only an entry that opens an empty bucket uses up the allowance. Growth moves the table and
    // widens the mask, so the bucket is then worked out again.
    if (!*bucket && --mapping->unfilled == 0) {
        if (!growMap(mapping) && rules.growth_error) error("%s", rules.growth_error);
        bucket = bucket_for(mapping, key);
    }
    if (rules.limited && mapping->count >= max_mapping_size) {
        error("Mapping exceeded maximum allowed size of %d.\n", max_mapping_size);
    }
    count_entries(mapping, 1);
    add_array_size(mapping->stats, CELLS_PER_ENTRY);

    mapping_node_t* node = push_new_node(bucket, key);
    node->value() = const0u;
    if (mapping->index) {
        // The new node has taken over the bucket's slot, and the former first node is now reached
        // through node->next.
        mapping->index->add(bucket);
        mapping->index->relink(&node->next);
    }
    return &node->value();
}

// Afterwards the link points at the successor, so a loop such as keep_entries() tests the same
// link again instead of advancing. The node is freed last because its key is still needed to find
// the bucket and the index entry.
void remove_entry(mapping_t* mapping, mapping_node_t** link, const char* freer) {
    mapping_node_t* node = *link;
    *link = node->next;
    if (!*bucket_for(mapping, node->key())) ++mapping->unfilled;
    count_entries(mapping, -1);
    if (mapping->index) {
        mapping->index->remove(node->key());
        mapping->index->relink(link);
    }
    free_node(node, freer);
}

const svalue_t* find_in_mapping(const mapping_t* mapping, svalue_t* key) {
    const link_t link = find_link(mapping, as_key(key));
    return link ? &(*link)->value() : &const0u;
}

// String keys are shared strings, so a text that has no shared string is a key in no mapping.
const svalue_t* find_string_in_mapping(const mapping_t* mapping, std::string_view key) {
    svalue_t shared = shared_string_cell(findstring(key));
    return shared.u.string ? find_in_mapping(mapping, &shared) : &const0u;
}

svalue_t* find_for_insert(mapping_t* mapping, svalue_t* key, bool release_old) {
    return find_or_add(mapping, key, release_old, {});
}

svalue_t* find_for_restore(mapping_t* mapping, svalue_t* key) {
    return find_or_add(mapping, key, true, {.growth_error = nullptr});
}

void mapping_delete(mapping_t* mapping, svalue_t* key) {
    trace_mapping("deletion", mapping);
    if (const link_t link = find_link(mapping, as_key(key))) {
        remove_entry(mapping, link, "mapping_delete");
    }
}

// A lookup through as_key() takes a destructed object for zero and cannot reach these entries, so
// the whole table is swept.
int remove_destructed_keys(mapping_t* mapping) {
    const int before = mapping->count;
    keep_entries(mapping, "remove_destructed_keys",
                 [](mapping_node_t& node) { return !holds_destructed_object(node.key()); });
    return before - mapping->count;
}

array_t* mapping_indices(const mapping_t* mapping) {
    return column(mapping, 0);
}

array_t* mapping_values(const mapping_t* mapping) {
    return column(mapping, 1);
}

// Claims whole blocks, with the free nodes in them.
void mark_mapping_node_blocks() {
    for (const auto* block = mapping_node_blocks; block; block = block->next) {
        claim_block(block, TAG_MAPPING_NODES);
    }
}

}  // namespace varlo
