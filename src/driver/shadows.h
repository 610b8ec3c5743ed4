// Who may shadow whom.
#pragma once

#include "values/object_record.h"

namespace varlo {

// Whether the current object may shadow the victim. Most refusals are errors.
bool validate_shadowing(object_t* victim);

// The object at the bottom of ob's chain if it is living, or null. Timed calls run on its behalf.
inline object_t* living_behind_shadows(object_t* ob) {
    while (ob->shadowing) ob = ob->shadowing;
    return ob->flags & O_ENABLE_COMMANDS ? ob : nullptr;
}

// Takes ob out of its chain and joins its neighbours.
inline void unlink_shadow(object_t* ob) {
    if (ob->shadowing) ob->shadowing->shadowed = ob->shadowed;
    if (ob->shadowed) ob->shadowed->shadowing = ob->shadowing;
    ob->shadowing = ob->shadowed = nullptr;
}

}  // namespace varlo
