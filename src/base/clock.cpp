/*
 * Reads the system clock in whole seconds or in microseconds, and wraps the C library's drand48()
 * generator, whose sequence depends only on the second in which it was seeded.
 */
#include "base/clock.h"

#include <sys/time.h>

#include <cstdlib>
#include <ctime>

namespace varlo {

int64_t get_current_time() {
    return std::time(nullptr);
}

int64_t get_usec_clock() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return now.tv_sec * int64_t{1'000'000} + now.tv_usec;
}

const char* time_string(int64_t time) {
    const std::time_t seconds = time;
    return std::ctime(&seconds);
}

void seed_random_numbers() {
    srand48(get_current_time());
}

int random_number(int limit) {
    return static_cast<int>(drand48() * limit);
}

}  // namespace varlo
