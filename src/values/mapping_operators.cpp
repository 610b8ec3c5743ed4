// Whole mappings: literals, + and *, and those that the driver fills under names of its own. What
// is being built waits on the evaluator stack, where an insertion that raises lets go of it.
#include <utility>

#include "values/array.h"
#include "values/mapping.h"
#include "values/stack.h"

namespace varlo {
namespace {

enum class OnClash { replace, keep };

void add_to_mapping(mapping_t* target, const mapping_t* source, OnClash on_clash) {
    trace_mapping("addition", target);
    mapTraverse(source, [&](mapping_node_t& node) {
        if (mapping_node_t* known = find_entry(target, node.key()); !known) {
            assign_svalue_no_free(add_entry(target, node.key()), &node.value());
        } else if (on_clash == OnClash::replace) {
            assign_svalue(&known->value(), &node.value());
        }
    });
}

// Stores the value on top of the stack under the key below it, and pops both.
void store_top_pair(mapping_t* mapping) {
    svalue_t* cell = find_for_insert(mapping, sp - 1, true);
    *cell = *sp--;
    pop_stack();
}

}  // namespace

void add_mapping_refed(mapping_t* mapping, std::string_view key, svalue_t value) {
    push_into_headroom(shared_string_cell(make_shared_string(key)));
    push_into_headroom(value);
    store_top_pair(mapping);
}

void add_mapping_pair(mapping_t* mapping, std::string_view key, int value) {
    add_mapping_refed(mapping, key, number_cell(value));
}

void add_mapping_string(mapping_t* mapping, std::string_view key, std::string_view value) {
    add_mapping_refed(mapping, key, shared_string_cell(make_shared_string(value)));
}

void add_mapping_malloced_string(mapping_t* mapping, std::string_view key, const char* taken_over) {
    add_mapping_refed(mapping, key, malloced_string_cell(taken_over));
}

void add_mapping_object(mapping_t* mapping, std::string_view key, object_t* value) {
    add_mapping_refed(mapping, key, object_value(value, "add_mapping_object"));
}

void add_mapping_array(mapping_t* mapping, std::string_view key, array_t* value) {
    add_mapping_refed(mapping, key, copy_of(array_cell(value)));
}

mapping_t* load_mapping_from_aggregate(int count) {
    svalue_t* const first = sp - count + 1;
    mapping_t* mapping = allocate_mapping(count / 2);
    push_into_headroom(mapping_cell(mapping));
    for (svalue_t* pair = first; pair < first + count; pair += 2) {
        svalue_t* cell = find_for_insert(mapping, &pair[0], true);
        *cell = std::exchange(pair[1], const0);
    }
    --sp;
    pop_n_elems(count);
    return mapping;
}

// The larger operand is the one that is copied, which shows in the order of the result.
mapping_t* add_mapping(const mapping_t* left, const mapping_t* right) {
    const bool from_right = left->count < right->count;
    mapping_t* sum = copyMapping(from_right ? right : left);
    push_into_headroom(mapping_cell(sum));
    add_to_mapping(sum, from_right ? left : right, from_right ? OnClash::keep : OnClash::replace);
    --sp;
    return sum;
}

void absorb_mapping(mapping_t* target, const mapping_t* source) {
    if (source != target) add_to_mapping(target, source, OnClash::replace);
}

// When the two are one mapping and no copy is made, the later lookups see the earlier changes.
mapping_t* compose_mapping(mapping_t* left, mapping_t* right, bool make_copy) {
    if (make_copy) left = copyMapping(left);
    trace_mapping("composition", left);
    keep_entries(left, "compose_mapping", [&](mapping_node_t& node) {
        mapping_node_t* found = find_entry(right, as_key(&node.value()));
        if (found && found != &node) assign_svalue(&node.value(), &found->value());
        return found != nullptr;
    });
    return left;
}

}  // namespace varlo
