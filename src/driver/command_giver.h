// this_player(): the object on whose behalf code runs. It, and each one that is saved, is counted.
#pragma once

#include "interpreter/upcalls.h"

namespace varlo {

inline object_t* command_giver = nullptr;
// The user whose typed line is running. Not counted.
inline object_t* current_interactive = nullptr;

// Makes ob, or null, the command giver until restore_command_giver() or an error's unwinding.
// Raises "Too deep recursion." when too many are saved.
void save_command_giver(object_t* ob);
void set_command_giver(object_t* ob);

void mark_command_giver_stack();

}  // namespace varlo
