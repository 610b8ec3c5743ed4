// memory_summary(): the bytes behind each variable of each program. What several holders share is
// divided among them.

#include <algorithm>

#include "driver/object.h"
#include "efuns/efunctions.h"
#include "interpreter/function.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/mapping.h"
#include "values/word_map.h"

namespace varlo {
namespace {

constexpr int MAX_ESTIMATE_DEPTH = 100;
constexpr int64_t CELL_BYTES = sizeof(svalue_t);

// The shares already worked out, by record and depth. Without them a value that holds itself twice
// would take 2^100 steps.
using known_shares_t = word_map_t<int64_t>;

int64_t estimate(const svalue_t& value, int depth, known_shares_t& known);

// The whole block, with its header and final NUL, divided by its references. A block of 60 bytes
// with 3 references adds 20 to each holder. Strings that are not counted add nothing.
int64_t string_share(const svalue_t& value) {
    if (!(value.subtype & STRING_COUNTED)) return 0;
    const int64_t header =
        value.subtype == STRING_SHARED ? sizeof(block_t) : sizeof(malloc_block_t);
    const malloc_block_t& counts = string_header(value.u.string);
    return (header + counts.size + 1) / counts.ref;
}

int64_t function_bytes(const funptr_t* function, int depth, known_shares_t& known) {
    const bool is_inline_code =
        function->kind() == FP_FUNCTIONAL || function->kind() == FP_ANONYMOUS;
    const int64_t bytes =
        sizeof(funptr_hdr_t) + (is_inline_code ? sizeof(functional_t) : sizeof(int));
    if (!function->hdr.args) return bytes;
    // The pointer to the arguments is already part of the header, so the cell that estimate() adds
    // for it is taken off again. At the depth limit estimate() gives 0, and max() keeps the
    // difference from going below zero.
    return bytes + std::max(estimate(array_cell(function->hdr.args), depth, known) - CELL_BYTES,
                            int64_t{0});
}

int64_t record_bytes(const svalue_t& value, int depth, known_shares_t& known) {
    if (value.type == T_FUNCTION) return function_bytes(value.u.fp, depth, known);
    if (value.type == T_MAPPING) {
        int64_t bytes = sizeof(mapping_t);
        mapTraverse(value.u.map, [&](const mapping_node_t& node) {
            bytes += sizeof node.next;
            for (const svalue_t& cell : node.values) bytes += estimate(cell, depth, known);
        });
        return bytes;
    }
    int64_t bytes = sizeof(array_t);
    for (const svalue_t& item : value.u.arr->items()) bytes += estimate(item, depth, known);
    return bytes;
}

// Expects one of the types that estimate() sends here, since all of them are reached through
// u.refed.
int64_t record_share(const svalue_t& value, int depth, known_shares_t& known) {
    if (value.type == T_ARRAY && value.u.arr == &the_null_array) return 0;
    const uint32_t holders = value.u.refed->ref;
    // A record with one holder is reached along one path only, so remembering its share would gain
    // nothing.
    if (holders == 1) return record_bytes(value, depth, known);

    // Depth runs from 1 to MAX_ESTIMATE_DEPTH here, so the factor keeps the keys of two records
    // apart. Depth belongs in the key because the limit cuts off more of a record that is met
    // deeper down.
    const uint64_t key = address_key(value.u.refed) * (MAX_ESTIMATE_DEPTH + 1) + depth;
    if (const int64_t* share = known.find(key)) return *share;
    // Worked out before the map is given its entry, since record_bytes() comes back here and adds
    // entries of its own.
    const int64_t share = record_bytes(value, depth, known) / holders;
    return known[key] = share;
}

// The result includes the cell itself. A value that contains itself is followed until the depth
// limit, where 0 ends the recursion.
int64_t estimate(const svalue_t& value, int depth, known_shares_t& known) {
    switch (value.type) {
        case T_STRING: return CELL_BYTES + string_share(value);
        case T_BUFFER:
            return CELL_BYTES + (int64_t{sizeof(buffer_t)} + value.u.buf->size) / value.u.buf->ref;
        case T_ARRAY:
        case T_CLASS:
        case T_MAPPING:
        case T_FUNCTION:
            return depth < MAX_ESTIMATE_DEPTH ? CELL_BYTES + record_share(value, depth + 1, known)
                                              : 0;
        default: return CELL_BYTES;
    }
}

svalue_t* entry_for(mapping_t* mapping, const char* shared_name) {
    svalue_t key = shared_string_cell(shared_name);
    return find_for_insert(mapping, &key, false);
}

// Objects with the same program name add to the same totals: if a variable takes 16 bytes in one
// clone and 40 in another, its entry shows 56.
void add_variables(mapping_t* summary, object_t* ob, known_shares_t& known) {
    const program_t* prog = loaded_program(ob);
    svalue_t* variables = entry_for(summary, prog->name);
    // A new entry does not hold a mapping yet. The inner mapping goes into the summary before it
    // is filled, so the stack's reference to the summary covers it too.
    if (variables->type != T_MAPPING) *variables = mapping_cell(allocate_mapping(0));
    for (int index = 0; index < prog->num_variables_total; ++index) {
        const int64_t bytes = estimate(ob->variables[index], 0, known);
        svalue_t* total = entry_for(variables->u.map, variable_name(prog, index));
        *total = number_cell(saturate_to_int(total->u.number + bytes));
    }
}

}  // namespace

void f_memory_summary() {
    mapping_t* summary = allocate_mapping(0);
    push_refed_mapping(summary);

    // One map serves all objects, so a value shared between them is worked out once for each
    // depth.
    known_shares_t known{TAG_TEMPORARY, "memory_summary"};
    cleanup_t forget_shares{[&] { known.release(); }};
    // If an error unwinds the stack, this handler releases the map.
    push_error_handler(forget_shares);
    for (object_t* ob = obj_list; ob; ob = ob->next_all) add_variables(summary, ob, known);
    // Takes off the handler, which releases the map, and leaves the summary on top as the result.
    pop_stack();
}

}  // namespace varlo
