// Commands and compiled lines per second, averaged over about a quarter of an hour.

#include <cmath>
#include <cstdio>

#include "base/clock.h"
#include "driver/backend.h"

namespace varlo {
namespace {

constexpr double DECAY_SECONDS = 900;

struct load_average_t {
    double per_second = 0;
    int64_t counted = 0;  // since the last update
    int64_t last_update = 0;

    // Calls within one second only add to the counter. The first call in another second folds it
    // into the average, so the division by the elapsed time never has a zero below.
    void count(int amount) {
        counted += amount;
        if (current_time == last_update) return;
        const auto elapsed = static_cast<double>(current_time - last_update);
        const double kept = std::exp(-elapsed / DECAY_SECONDS);
        // Starting from 0, with 1800 counted over 900 seconds, kept is about 0.37 and the new rate
        // of 2 per second weighs 0.63, which gives 1.26.
        per_second = kept * per_second + static_cast<double>(counted) * (1 - kept) / elapsed;
        last_update = current_time;
        counted = 0;
    }
};

load_average_t load_av;
load_average_t compile_av;

}  // namespace

void update_load_av() {
    load_av.count(1);
}

void update_compile_av(int lines) {
    compile_av.count(lines);
}

const char* query_load_av() {
    // Shared by all calls: the next one overwrites the text.
    static char text[100];
    std::snprintf(text, sizeof text, "%.2f cmds/s, %.2f comp lines/s", load_av.per_second,
                  compile_av.per_second);
    return text;
}

}  // namespace varlo
