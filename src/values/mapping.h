// Mappings: chained hash tables of keys and values.
//
// LPC code sees the order of the entries, last bucket first, so the hash of numbers and the way the
// table grows are part of the language. A string key is a shared string: a key cell that is passed
// in is made one in place.
#pragma once

#include "base/log.h"
#include "base/text.h"
#include "values/lpc.h"
#include "values/statgroup.h"

namespace varlo {

class mapping_index_t;

struct mapping_node_t {
    mapping_node_t* next;
    svalue_t values[2];

    svalue_t& key() { return values[0]; }
    svalue_t& value() { return values[1]; }
};

struct mapping_t {
    uint32_t ref = 1;
    uint32_t extra_ref = 0;
    mapping_node_t** table = nullptr;
    uint16_t table_size = 0;  // the number of buckets less one: the hash mask
    uint16_t unfilled = 0;    // how many more buckets may come into use before the table doubles
    int count = 0;
    statgroup_t stats;
    mutable mapping_index_t* index = nullptr;  // made by the first search that takes long
};

inline int64_t num_mappings = 0;
inline int64_t total_mapping_nodes = 0;
inline int64_t total_mapping_size = 0;

[[nodiscard]] mapping_t* allocate_mapping(int expected_entries);
[[nodiscard]] mapping_t* copyMapping(const mapping_t* mapping);
void dealloc_mapping(mapping_t* mapping);
inline void free_mapping(mapping_t* mapping) {
    if (--mapping->ref == 0) dealloc_mapping(mapping);
}

// The key that a cell stands for. A string is made shared in the cell, and a destructed object
// stands for the undefined zero. The functions that take a key by reference need one from here, or
// one that is stored in a mapping.
const svalue_t& as_key(svalue_t* cell);

// The bucket is this under the table's mask.
inline int key_hash(const svalue_t& key) {
    if (key.type == T_STRING) return static_cast<int>(shared_block(key.u.string).hash);
    if (is_scalar(key)) return key.u.number >> 4;
    return static_cast<int>(hash_word(reinterpret_cast<uintptr_t>(key.u.refed)));
}

// Whether two keys are one. Two floats compare as floats, but a float and an int by their bits.
inline bool msameval(const svalue_t& a, const svalue_t& b) {
    if (!is_scalar(a)) return !is_scalar(b) && a.u.refed == b.u.refed;
    if ((a.type | b.type) == T_REAL) return a.u.real == b.u.real;
    return a.u.number == b.u.number && is_scalar(b);
}

struct insertion_t {
    // Raised when the table should double and cannot. With none, the entry goes in all the same.
    const char* growth_error = "Out of memory\n";
    bool limited = true;  // by the configured size
};

mapping_node_t* find_entry(const mapping_t* mapping, const svalue_t& key);
// Adds an entry for a key that is absent, with a reference of its own to the key. Returns the
// value's cell, which holds the undefined zero.
svalue_t* add_entry(mapping_t* mapping, const svalue_t& key, insertion_t rules = {});
// Unlinks and frees the entry that this link of a chain points at.
void remove_entry(mapping_t* mapping, mapping_node_t** link, const char* freer);

// The value, or &const0u when the key is absent.
const svalue_t* find_in_mapping(const mapping_t* mapping, svalue_t* key);
const svalue_t* find_string_in_mapping(const mapping_t* mapping, std::string_view key);

// The value's cell, holding the undefined zero if the entry is new or release_old is set. Raises
// when the mapping cannot take another entry.
svalue_t* find_for_insert(mapping_t* mapping, svalue_t* key, bool release_old);
// The same for a saved mapping that is being read back, which only the size limit may refuse.
svalue_t* find_for_restore(mapping_t* mapping, svalue_t* key);
void mapping_delete(mapping_t* mapping, svalue_t* key);

inline void trace_mapping(const char* operation, const mapping_t* mapping) {
    if (!tracing(DEBUG_MAPPING)) return;
    trace(DEBUG_MAPPING, "%s, %p: %d entries in %d buckets", operation,
          static_cast<const void*>(mapping), mapping->count, mapping->table_size + 1);
}

// Calls visit(node) for each entry, in the order that keys() shows. It must not change the table.
template <class Visit>
void mapTraverse(const mapping_t* mapping, Visit visit) {
    for (int bucket = mapping->table_size; bucket >= 0; --bucket) {
        for (mapping_node_t* node = mapping->table[bucket]; node; node = node->next) visit(*node);
    }
}

// Removes the entries for which keep(node) is false. It asks from the first bucket to the last.
template <class Keep>
void keep_entries(mapping_t* mapping, const char* freer, Keep keep) {
    for (int bucket = 0; bucket <= mapping->table_size; ++bucket) {
        for (mapping_node_t** link = &mapping->table[bucket]; *link;) {
            if (keep(**link)) {
                link = &(*link)->next;
            } else {
                remove_entry(mapping, link, freer);
            }
        }
    }
}

// Removes the entries whose key is a destructed object, and returns how many there were.
int remove_destructed_keys(mapping_t* mapping);

[[nodiscard]] array_t* mapping_indices(const mapping_t* mapping);
[[nodiscard]] array_t* mapping_values(const mapping_t* mapping);

// For the mappings that the driver builds. They raise like find_for_insert(), so keep the mapping
// on the stack meanwhile. A value whose reference is taken over is dropped in that case.
void add_mapping_refed(mapping_t* mapping, std::string_view key, svalue_t value);
void add_mapping_pair(mapping_t* mapping, std::string_view key, int value);
void add_mapping_string(mapping_t* mapping, std::string_view key, std::string_view value);
void add_mapping_malloced_string(mapping_t* mapping, std::string_view key, const char* taken_over);
void add_mapping_object(mapping_t* mapping, std::string_view key, object_t* value);
void add_mapping_array(mapping_t* mapping, std::string_view key, array_t* value);

// The operators. Their operands stay the caller's, and nothing leaks when they raise.

// Pops count cells, keys and values in turn, off the evaluator stack.
[[nodiscard]] mapping_t* load_mapping_from_aggregate(int count);
[[nodiscard]] mapping_t* add_mapping(const mapping_t* left, const mapping_t* right);
void absorb_mapping(mapping_t* target, const mapping_t* source);
// Returns a new mapping with make_copy, and otherwise left itself, changed.
mapping_t* compose_mapping(mapping_t* left, mapping_t* right, bool make_copy);

void mark_mapping_node_blocks();

}  // namespace varlo
