// How an evaluation is cut short: by its budget, or by a signal.
#pragma once

#include <csignal>

#include "interpreter/interpret.h"

namespace varlo {

// Set by interrupt_evaluation(). It is looked at wherever code can start to repeat itself: at
// backward branches, at calls, and after efuns.
inline volatile std::sig_atomic_t evaluation_interrupted = 0;

[[noreturn, gnu::cold]] void end_interrupted_evaluation();

// For an instruction at pc that has been paid for: traces it, and raises if it must not run.
[[gnu::cold]] void checkpoint();

}  // namespace varlo
