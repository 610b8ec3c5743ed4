// The instructions that make one value of several on the stack, or several of one.
#pragma once

#include "values/array.h"

namespace varlo {

// Replace the topmost cells by an array, a mapping, or an instance of a class of current_prog.
void f_aggregate(int count);
void f_aggregate_assoc(int count);
void f_new_class(int class_index, bool has_values);

// Spreads the array that lies so many cells below the top.
void f_expand_varargs(int depth);

inline bool has_member(const svalue_t& value, int member) {
    return value.type == T_CLASS && member < value.u.arr->size;
}

// For the value on top of the stack.
[[noreturn, gnu::cold]] void no_such_member();

}  // namespace varlo
