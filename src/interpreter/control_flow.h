// Loops, timed blocks and switches, beyond what the evaluator does in line.
//
// A foreach keeps its state on the stack, above the frame's variables, and so does a timed block.
// An error or a return releases those cells like any others.
//
//   over an array or a string:   collection, index, lvalue
//   over a mapping:              mapping, array of its keys, index, lvalue of key, lvalue of value
#pragma once

#include "values/lpc.h"

namespace varlo {

// The tests and steps of counting loops, for what is not an int.
bool local_is_less(svalue_t* left, svalue_t* right);
bool local_is_below(const svalue_t* local, int limit);
// Returns the old value, cut to an int.
int step_local(svalue_t* local, int step);

// Begins a loop over the value on top. Without a key variable it must be an array or a string.
void f_foreach(svalue_t* key_variable, svalue_t* value_variable);
// For a loop over a string or a mapping: fills the variables, or returns false after the last turn.
bool next_of_foreach();
void f_exit_foreach();

void f_time_expression();
void f_end_time_expression();

// Stops the driver unless the stack is as it must be between two statements.
void break_point();

// switch.cpp. Pops the value, and returns where the switch whose header this is goes on.
const uint8_t* f_switch(const uint8_t* header);

}  // namespace varlo
