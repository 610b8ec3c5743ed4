// The real clock, the driver's clock, and the random generator that is seeded from them.
#pragma once

#include <cstdint>

namespace varlo {

// The driver's clock. Only the call-out step moves it, one second at a time, up to the real one.
inline int64_t current_time = 0;
inline int64_t boot_time = 0;

int64_t get_current_time();
int64_t get_usec_clock();

// The system's ctime() text, newline included, valid until the next call.
const char* time_string(int64_t time);

void seed_random_numbers();

// From 0 to limit - 1.
int random_number(int limit);

}  // namespace varlo
