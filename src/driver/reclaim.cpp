/*
 * Walks from the variables of each object that has a program through arrays, classes, mappings and
 * functions, and clears what refers to a destructed object. examine() and its helpers call each
 * other, one depth further for each container, and share one record of the count and of the depths
 * reached.
 */
#include "driver/reclaim.h"

#include "driver/call_out.h"
#include "driver/object.h"
#include "interpreter/function.h"
#include "values/array.h"
#include "values/mapping.h"
#include "values/word_map.h"

namespace varlo {
namespace {

// A variable is at depth 1.
constexpr int MAX_RECLAIM_DEPTH = 25;

struct reclaim_walk_t {
    int cleaned = 0;
    // For each container that has several holders, the least depth at which it has been walked.
    word_map_t<int> depths{TAG_TEMPORARY, "reclaim_objects"};
};

// A second walk of a container finds more only if it may go deeper than the first.
bool worth_walking(reclaim_walk_t* walk, const refed_t* container, int depth) {
    // A container with one holder can be reached by one way only, so it needs no record.
    if (container->ref == 1) return true;
    int& walked_at = walk->depths[address_key(container)];
    // A new entry reads as 0, which is no depth. After a walk at depth 5, one at depth 3 is worth
    // it, as it reaches two levels further, but one at 7 is not. This also ends a cycle, which
    // comes back deeper each time.
    if (walked_at != 0 && walked_at <= depth) return false;
    walked_at = depth;
    return true;
}

void examine(reclaim_walk_t* walk, svalue_t* value, int depth);

void examine_mapping(reclaim_walk_t* walk, mapping_t* mapping, int depth) {
    // Entries with a destructed key go as a whole before the walk, where examine() would overwrite
    // just the key inside its node.
    walk->cleaned += remove_destructed_keys(mapping);
    mapTraverse(mapping, [&](mapping_node_t& node) {
        examine(walk, &node.key(), depth + 1);
        examine(walk, &node.value(), depth + 1);
    });
}

void examine_function(reclaim_walk_t* walk, funptr_t* function, int depth) {
    if (function->hdr.owner && is_destructed(function->hdr.owner)) {
        drop_funp_owner(function);
        ++walk->cleaned;
    }
    if (!function->hdr.args) return;
    svalue_t bound = array_cell(function->hdr.args);
    examine(walk, &bound, depth + 1);
}

void examine(reclaim_walk_t* walk, svalue_t* value, int depth) {
    if (depth > MAX_RECLAIM_DEPTH) return;
    if (holds_destructed_object(*value)) {
        assign_svalue(value, &const0u);
        ++walk->cleaned;
        return;
    }
    if (!(value->type & (T_ARRAY | T_CLASS | T_MAPPING | T_FUNCTION))) return;
    if ((value->type & T_FREED) || !worth_walking(walk, value->u.refed, depth)) return;

    if (value->type == T_MAPPING) {
        examine_mapping(walk, value->u.map, depth);
    } else if (value->type == T_FUNCTION) {
        examine_function(walk, value->u.fp, depth);
    } else {
        for (svalue_t& item : value->u.arr->items()) examine(walk, &item, depth + 1);
    }
}

}  // namespace

int reclaim_objects() {
    reclaim_call_outs();
    reclaim_walk_t walk;
    for (object_t* ob = obj_list; ob; ob = ob->next_all) {
        if (!ob->prog) continue;
        for (svalue_t& variable : variables_of(ob)) examine(&walk, &variable, 1);
    }
    walk.depths.release();
    return walk.cleaned;
}

}  // namespace varlo
