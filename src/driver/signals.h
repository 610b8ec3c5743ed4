// Signals. A handler only sets a flag, and the main loop or the evaluator acts on it.
#pragma once

#include <csignal>

namespace varlo {

// A second has passed since the last heart-beat cycle began.
inline volatile std::sig_atomic_t heart_beat_flag = 0;
inline volatile std::sig_atomic_t Varlo_is_being_shut_down = 0;

// SIGPIPE, which the first LPC code can already provoke. The process cannot serve connections
// without it, and ends with this code.
inline constexpr int EXIT_NO_SIGPIPE_HANDLER = 5;
void install_early_signal_handlers();
// SIGFPE, SIGUSR1, SIGUSR2, SIGTERM, SIGINT and SIGCHLD, once the game is loaded.
void install_signal_handlers();
void install_hangup_handler();

// Has heart_beat_flag set once, a heart-beat interval from now.
void arm_heart_beat_timer();

// Asks the main loop to shut down at the top of its next cycle. It is the handler of SIGHUP.
void startshutdownVarlo(int signal = 0);

// SIGUSR1, SIGTERM and SIGINT end the process, but the master is told first, which a handler cannot
// do. They interrupt the evaluation instead, and whoever notices calls act_on_fatal_signals(). That
// returns only if none of them has come.
bool fatal_signal_pending();
void act_on_fatal_signals();

}  // namespace varlo
