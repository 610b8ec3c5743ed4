// Lists of objects and of inherited programs, as new arrays. Hidden objects are left out for a
// caller who may not see them, so these can call the master.
#pragma once

#include "values/lpc.h"

namespace varlo {

[[nodiscard]] array_t* users();
[[nodiscard]] array_t* livings();
[[nodiscard]] array_t* children(const char* name);
[[nodiscard]] array_t* commands(const object_t* ob);
[[nodiscard]] array_t* all_inventory(object_t* ob, bool hidden_too);
[[nodiscard]] array_t* deep_inventory(object_t* ob, bool with_itself);
// The program must be in memory.
[[nodiscard]] array_t* inherit_list(const object_t* ob);
[[nodiscard]] array_t* deep_inherit_list(const object_t* ob);

}  // namespace varlo
