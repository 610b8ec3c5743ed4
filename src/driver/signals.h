// Signals. A handler only sets a flag, and the main loop or the evaluator acts on it.
#pragma once

#include <csignal>

namespace varlo {

// A second has passed since the last heart-beat cycle began.
inline volatile std::sig_atomic_t heart_beat_flag = 0;
inline volatile std::sig_atomic_t Varlo_is_being_shut_down = 0;

}  // namespace varlo
