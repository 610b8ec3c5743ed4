// Start-up, and what the command line sets.
#pragma once

namespace varlo {

inline int t_flag = 0;       // no heart beats, and the clock stands still
inline int comp_flag = 0;    // log each compile
inline int no_ip_demon = 0;  // no address server

// What a user is told when no action takes a command and none has said why. A shared string.
inline const char* default_fail_message = nullptr;

// Everything before the main loop: settings, tables, the master, the flags and preloading. A
// failure is reported and ends the process.
void start_up(int argc, char** argv);

}  // namespace varlo
