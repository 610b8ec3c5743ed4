// A rule has matched all the words. Now the user, the handler and the objects have their say, which
// settles what is meant, and whether this is the best success or the best failure so far.
#pragma once

#include "packages/parser/matcher.h"

namespace varlo {

// The error of the best failure.
inline parser_error_t best_error_info;

void we_are_finished(const parse_state_t& state);

// The errors that the checks hold while they call into LPC, and best_error_info.
void free_check_errors();
void mark_check_errors();

}  // namespace varlo
