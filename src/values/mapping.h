// Mappings: chained hash tables of keys and values.
//
// LPC code sees the order of the entries, last bucket first, so the hash of numbers and the way the
// table grows are part of the language. A string key is a shared string: a key cell that is passed
// in is made one in place.
#pragma once

#include "values/lpc.h"
#include "values/statgroup.h"

namespace varlo {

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

// The value, or &const0u when the key is absent.
const svalue_t* find_in_mapping(const mapping_t* mapping, svalue_t* key);
const svalue_t* find_string_in_mapping(const mapping_t* mapping, std::string_view key);

// The value's cell, holding the undefined zero if the entry is new or release_old is set. Raises
// when the mapping cannot take another entry.
svalue_t* find_for_insert(mapping_t* mapping, svalue_t* key, bool release_old);
// The same for a saved mapping that is being read back, which only the size limit may refuse.
svalue_t* find_for_restore(mapping_t* mapping, svalue_t* key);
void mapping_delete(mapping_t* mapping, svalue_t* key);

// Calls visit(node) for each entry, in the order that keys() shows. It must not change the table.
template <class Visit>
void mapTraverse(const mapping_t* mapping, Visit visit) {
    for (int bucket = mapping->table_size; bucket >= 0; --bucket) {
        for (mapping_node_t* node = mapping->table[bucket]; node; node = node->next) visit(*node);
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
