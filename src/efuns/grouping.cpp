// unique_array() and unique_mapping(). All the keys are asked for first, into an array on the
// stack, so the grouping itself runs no LPC code.
#include <algorithm>
#include <bit>

#include "efuns/efunctions.h"
#include "interpreter/function.h"
#include "values/array.h"
#include "values/growing_array.h"
#include "values/mapping.h"
#include "values/word_map.h"

namespace varlo {
namespace {

constexpr int NO_GROUP = -1;

struct group_t {
    const svalue_t* key;
    int next_with_hash;
    int count = 0;
    array_t* members = nullptr;
};

// Keys that either efun takes for the same have the same hash.
uint64_t hash_of(const svalue_t& key) {
    if (key.type == T_STRING) return hash_text(svalue_text(key));
    if (!is_scalar(key)) return address_key(key.u.refed);
    // Without the sign, which 0.0 and -0.0 differ in.
    return static_cast<uint32_t>(key.u.number) & INT32_MAX;
}

// Puts each item with the others that have the same key, and returns the groups in the order of
// their first items. An item whose key is T_INVALID is left out. The caller takes over the members.
template <class Same>
growing_array_t<group_t> make_groups(std::span<const svalue_t> items,
                                     std::span<const svalue_t> keys, Same same) {
    growing_array_t<group_t> groups{TAG_TEMPORARY, "make_groups: groups"};
    growing_array_t<int> group_of_item{TAG_TEMPORARY, "make_groups: items"};
    word_map_t<int> newest_with_hash{TAG_TEMPORARY, "make_groups: hashes"};

    const auto group_for = [&](const svalue_t& key) {
        const int* known = newest_with_hash.find(hash_of(key));
        const int newest = known ? *known : NO_GROUP;
        for (int group = newest; group != NO_GROUP; group = groups[group].next_with_hash) {
            if (same(*groups[group].key, key)) return group;
        }
        // NaN is not even the same as itself, so no later key need look at it.
        if (same(key, key)) newest_with_hash[hash_of(key)] = groups.size();
        groups.push_back({&key, newest});
        return groups.size() - 1;
    };
    for (const svalue_t& key : keys) {
        const int group =
            group_of_item.push_back(key.type == T_INVALID ? NO_GROUP : group_for(key));
        if (group != NO_GROUP) ++groups[group].count;
    }

    for (group_t& group : groups) group.members = int_allocate_empty_array(group.count);
    for (int i = group_of_item.size(); i-- > 0;) {
        if (group_of_item[i] == NO_GROUP) continue;
        group_t& group = groups[group_of_item[i]];
        assign_svalue_no_free(&group.members->item[--group.count], &items[i]);
    }
    group_of_item.release();
    newest_with_hash.release();
    return groups;
}

svalue_t* unique_array_key(const svalue_t& item, const svalue_t& function) {
    if (function.type == T_FUNCTION) {
        push_svalue(item);
        return call_function_pointer(function.u.fp, 1);
    }
    return item.type == T_OBJECT ? apply(function.u.string, item.u.ob, 0, ORIGIN_EFUN) : nullptr;
}

array_t* push_array_of_zeros(int size) {
    push_refed_array(size ? int_allocate_array(size) : &the_null_array);
    return sp->u.arr;
}

// The order in which the groups enter the mapping shows in the order of its keys. It is that of a
// walk through a hash table of them: last bucket first, and in each the newest first.
void put_in_order_of_entry(std::span<group_t> groups, int num_items) {
    const unsigned buckets = num_items <= 8 ? 8 : 2 * std::bit_floor<unsigned>(num_items);
    const auto mask = static_cast<uint16_t>(buckets - 1);
    std::ranges::sort(groups, std::ranges::greater{}, [&](const group_t& group) {
        return std::pair(key_hash(*group.key) & mask, group.key);
    });
}

}  // namespace

void f_unique_array() {
    const auto args = efun_arguments();
    const array_t* source = args[0].u.arr;
    if (source->size == 0) return pop_down_to(args.data());
    const svalue_t& skip = args.size() > 2 ? args[2] : const0;

    array_t* keys = push_array_of_zeros(source->size);
    for (int i = 0; i < source->size; ++i) {
        svalue_t* key = unique_array_key(source->item[i], args[1]);
        keys->item[i] = key && !sameval(*key, skip) ? take_result(key) : svalue_t{T_INVALID, 0, {}};
    }

    growing_array_t<group_t> groups = make_groups(source->items(), keys->items(), sameval);
    array_t* result = groups.empty() ? &the_null_array : int_allocate_empty_array(groups.size());
    for (int i = 0; i < groups.size(); ++i) result->item[i] = array_cell(groups[i].members);
    groups.release();
    efun_return(args, array_cell(result));
}

// This one goes through the items backwards, and its groups list them so.
void f_unique_mapping() {
    const auto args = efun_arguments();
    const function_to_call_t callback = process_efun_callback(args, EFUN_unique_mapping);
    const array_t* source = args[0].u.arr;
    array_t* keys = push_array_of_zeros(source->size);
    for (int i = 0; i < source->size; ++i) {
        push_svalue(source->item[source->size - 1 - i]);
        svalue_t* key = call_efun_callback(&callback, 1);
        keys->item[i] = key ? take_result(key) : const0u;
        if (is_unshared_string(keys->item[i])) share_string_svalue(&keys->item[i]);
    }
    check_for_destr(keys);
    // The groups hold the items as they are once every call has been made.
    array_t* items = push_array_of_zeros(source->size);
    for (int i = 0; i < source->size; ++i) {
        items->item[i] = copy_of(source->item[source->size - 1 - i]);
    }

    growing_array_t<group_t> groups = make_groups(items->items(), keys->items(), msameval);
    put_in_order_of_entry(groups.items(), source->size);
    push_refed_mapping(allocate_mapping(2 * groups.size()));
    // A table that may grow no more refuses a group, as it would any other insertion.
    int placed = 0;
    cleanup_t release_the_rest{[&] {
        for (int i = placed; i < groups.size(); ++i) free_array(groups[i].members);
        groups.release();
    }};
    push_error_handler(release_the_rest);
    for (; placed < groups.size(); ++placed) {
        const group_t& group = groups[placed];
        *add_entry(sp[-1].u.map, *group.key, {.limited = false}) = array_cell(group.members);
    }
    pop_stack();
    efun_return_top(args);
}

}  // namespace varlo
