// Calls that wait for a second of the driver's clock. Those of one second run in the order made.
#pragma once

#include "values/lpc.h"

namespace varlo {

// Copies the function and the arguments. Returns the handle.
int new_call_out(object_t* ob, const svalue_t* function, int delay, std::span<const svalue_t> args);
// Brings current_time up to the real clock, and runs what falls due on the way.
void call_out();

// These return the seconds that are left, or -1 when there is no such call.
int find_call_out(object_t* ob, const char* name);
int remove_call_out(object_t* ob, const char* name);
int find_call_out_by_handle(int handle);
int remove_call_out_by_handle(int handle);

// For destruction. The calls stay pending, and are dropped when they fall due.
void orphan_call_outs(object_t* ob);
// Those of destructed objects go too.
void remove_all_call_out(object_t* ob);
void reclaim_call_outs();
[[nodiscard]] array_t* get_all_call_outs();

// Appends the report (verbose 1), its one-line form (0) or nothing (-1). Returns the bytes in use.
int64_t print_call_out_usage(outbuffer_t* out, int verbose);
void mark_call_outs();

}  // namespace varlo
