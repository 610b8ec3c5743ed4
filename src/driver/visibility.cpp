// Who may see hidden objects, and the lists of objects that leave them out for the others.
#include "driver/master.h"
#include "driver/object.h"
#include "values/array.h"

namespace varlo {

// The object goes on the stack as the one argument of the master's apply. Null is refused before
// anything is pushed.
bool valid_hide(object_t* ob) {
    if (!ob) return false;
    push_object(ob);
    return is_true(apply_master_ob(APPLY_VALID_HIDE, 1));
}

// A hidden object sees the others without the master being asked. With no current object the
// answer is no.
bool may_see_hidden() {
    return current_object && ((current_object->flags & O_HIDDEN) || valid_hide(current_object));
}

bool object_visible(object_t* ob) {
    return !(ob->flags & O_HIDDEN) || may_see_hidden();
}

void get_objects(object_list_t* list, bool (*test)(const object_t* ob)) {
    // Settled once before the walk, so the master is asked at most once per list, and not at all
    // while num_hidden is 0.
    const bool hidden_too = num_hidden > 0 && may_see_hidden();
    for (object_t* ob = obj_list; ob; ob = ob->next_all) {
        if ((ob->flags & O_HIDDEN) && !hidden_too) continue;
        if (!test || test(ob)) list->push_back(ob);
    }
}

array_t* array_of_objects(std::span<object_t* const> objects, const char* from) {
    if (objects.empty()) return &the_null_array;
    array_t* const array = int_allocate_empty_array(static_cast<int>(objects.size()));
    std::transform(objects.begin(), objects.end(), array->item,
                   [from](object_t* ob) { return object_value(ob, from); });
    return array;
}

}  // namespace varlo
