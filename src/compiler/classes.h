// The classes of the file being compiled, its own and those it inherits.
#pragma once

#include "compiler/compiler.h"

namespace varlo {

inline constexpr int MAX_CLASSES = 64;

const char* class_name(int which);

void copy_structures(const program_t* from);
// A type word of another program, in this one's numbering of classes.
int fix_class_type(int type, const program_t* from);

// A member's position and type. For one that is not found, -1 and TYPE_MIXED, with an error.
struct class_member_t {
    int index;
    int type;
};
class_member_t lookup_class_member(int which, const char* name);
class_member_t lookup_any_class_member(const char* name);

// The values of a new(class ...) in the order of the members. An initialiser has the member's name
// in l, which is freed here, the value in v and the next initialiser in r.
parse_node_t* reorder_class_values(int which, parse_node_t* initialisers);

}  // namespace varlo
