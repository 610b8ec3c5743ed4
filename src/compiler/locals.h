// The local variables in scope. Parameters count as locals, and a class's members are collected
// here too. An anonymous function has a window of its own.
#pragma once

#include <string_view>

#include "compiler/identifiers.h"

namespace varlo {

// In the type word of a local that was declared in a block and has not been read yet.
inline constexpr int LOCAL_NOT_USED = 0x200;

struct local_info_t {
    int runtime_index;  // its slot in the frame
    ident_hash_elem_t* ihe;
};

// The current window. locals_ptr is indexed by an identifier's local_num, and type_of_locals_ptr by
// the slot. Slots are not used again when a block ends.
inline local_info_t* locals_ptr = nullptr;
inline int current_number_of_locals = 0;
inline uint16_t* type_of_locals_ptr = nullptr;
inline int max_num_locals = 0;

void init_locals();

// Returns the slot. When there is none left it reports that, adds nothing and returns 0.
int add_local_name(std::string_view name, int type);
// Warns once of each local from this one on that has not been read.
void warn_of_unused_locals(int first);
// Ends a block at whose start so many locals were in scope.
void pop_locals_down_to(int count);
// Ends a function or a class definition.
void free_all_local_names(bool warn_of_unused);

// Hides the locals of the enclosing function behind an empty window, and brings them back.
struct locals_window_t {
    int first_local;
    int first_type;
    int current_number_of_locals;
    int max_num_locals;
};
[[nodiscard]] locals_window_t deactivate_current_locals();
void reactivate_current_locals(const locals_window_t& enclosing);

void clean_up_locals();

}  // namespace varlo
