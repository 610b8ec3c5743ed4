// copy(). Each new container is put in its place before it is filled, so that all that has been
// built hangs from one cell of the stack, and an error frees it.

#include "efuns/efunctions.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/mapping.h"

namespace varlo {
namespace {

// The target holds a number.
void deep_copy(svalue_t* to, const svalue_t& from, int depth);

void copy_items(array_t* to, const array_t* from, int depth) {
    for (int i = 0; i < from->size; ++i) deep_copy(&to->item[i], from->item[i], depth);
}

void copy_entries(mapping_t* to, const mapping_t* from, int depth) {
    mapTraverse(from, [&](mapping_node_t& node) {
        deep_copy(add_entry(to, node.key()), node.value(), depth);
    });
}

void deep_copy(svalue_t* to, const svalue_t& from, int depth) {
    if ((from.type & (T_ARRAY | T_CLASS | T_MAPPING)) && ++depth > MAX_SAVE_SVALUE_DEPTH) {
        error("Mappings, arrays and/or classes nested too deep (%d) for copy()\n",
              MAX_SAVE_SVALUE_DEPTH);
    }
    switch (from.type) {
        case T_ARRAY:
            *to = array_cell(allocate_array(from.u.arr->size));
            return copy_items(to->u.arr, from.u.arr, depth);
        case T_CLASS:
            *to = class_cell(allocate_class_by_size(from.u.arr->size));
            return copy_items(to->u.arr, from.u.arr, depth);
        case T_MAPPING:
            *to = mapping_cell(allocate_mapping(0));
            return copy_entries(to->u.map, from.u.map, depth);
        case T_BUFFER: *to = buffer_cell(new_buffer_from(from.u.buf->bytes())); return;
        default: assign_svalue_no_free(to, &from);
    }
}

}  // namespace

void f_copy() {
    const auto args = std::span(sp, 1);
    push_number(0);
    deep_copy(sp, args[0], 0);
    efun_return_top(args);
}

}  // namespace varlo
