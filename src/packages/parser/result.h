// The best success of a parse: the do_ call in each of its forms, ready to be made.
//
// It is an LPC value in a cell of the evaluator stack, so an error frees it, and a do_ function can
// parse again while it is in use. The cell holds 0 when there is no call to make.
#pragma once

#include "packages/parser/applies.h"

namespace varlo {

// The cell of the parse that is running.
inline svalue_t* best_result = nullptr;

void forget_result();
void save_result(const reading_t& reading);

// Calls the first form that the handler has. Raises when it has none.
void do_the_call(const svalue_t& result);
// The arguments of the most general form, as a new array.
[[nodiscard]] array_t* arguments_of(const svalue_t& result);

}  // namespace varlo
