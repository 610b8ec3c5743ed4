/*
 * Builds arrays, mappings and class instances from the topmost stack cells, and spreads an array
 * back over the stack.
 */
#include "interpreter/aggregates.h"

#include "interpreter/cells.h"
#include "interpreter/interpret.h"
#include "values/mapping.h"

namespace varlo {

void f_aggregate(int count) {
    array_t* const array = allocate_empty_array(count);
    sp -= count;
    const svalue_t* value = sp;
    // The references move along with the cells, so sp can drop first and nothing is released. The
    // first argument lies one above the new sp.
    for (svalue_t& item : array->items()) move_cell(&item, ++value);
    push_refed_array(array);
}

void f_aggregate_assoc(int count) {
    push_refed_mapping(load_mapping_from_aggregate(count));
}

void f_new_class(int class_index, bool has_values) {
    push_refed_class(allocate_class(current_prog->classes[class_index].size, has_values));
}

void f_expand_varargs(int depth) {
    svalue_t* place = sp - depth;
    if (place->type != T_ARRAY) error("Item being expanded with ... is not an array\n");
    array_t* const array = place->u.arr;
    check_stack_room(array->size - 1);

    // With 3 items and depth 2, the two cells above move up by 2. An empty array moves them down
    // by 1, over its own cell. The array is freed only after its items are copied.
    std::memmove(place + array->size, place + 1, depth * sizeof(svalue_t));
    sp += array->size - 1;
    for (const svalue_t& item : array->items()) copy_cell(place++, &item);
    free_array(array);
}

void no_such_member() {
    if (sp->type != T_CLASS) error("Tried to take a member of something that isn't a class.\n");
    error("Class has no corresponding member.\n");
}

}  // namespace varlo
