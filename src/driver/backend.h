// The main loop, and the work that it does by the clock.
#pragma once

#include "values/lpc.h"

namespace varlo {

[[noreturn]] void backend();
// Asks the master which files to load, and has it load them.
void preload_objects(int eflag);
// Forgets whatever was running.
void clear_state();

// heart_beats.cpp

inline object_t* current_heart_beat = nullptr;
// An interval of 0 turns it off.
bool set_heart_beat(object_t* ob, int interval);
int query_heart_beat(const object_t* ob);
[[nodiscard]] array_t* get_heart_beats();
// Calls those whose turn has come. It gives up on the rest when the next second begins.
void run_heart_beats();
int64_t heart_beat_status(outbuffer_t* out, int verbose);

// idle_scan.cpp

// Does nothing until its time has come.
void look_for_objects_to_swap();

// load_average.cpp

void update_load_av();
void update_compile_av(int lines);
// Valid until the next call.
const char* query_load_av();

}  // namespace varlo
