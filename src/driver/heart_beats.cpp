// The objects whose heart_beat() is called, in the order in which they asked for it.
//
// An object has a row exactly while it has O_HEART_BEAT, and knows the row's number. A row holds no
// reference. One that is given up stays behind as a hole, so rows never move under a running pass.

#include <algorithm>

#include "driver/backend.h"
#include "driver/command_giver.h"
#include "driver/object.h"
#include "driver/shadows.h"
#include "driver/signals.h"
#include "interpreter/apply.h"
#include "interpreter/recovery.h"
#include "values/array.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

constexpr int MAX_INTERVAL = INT16_MAX;

struct heart_beat_t {
    object_t* ob;            // null in a hole
    int heart_beat_ticks;    // the beats until the next call
    int time_to_heart_beat;  // the interval
};

growing_array_t<heart_beat_t> heart_beats{TAG_HEART_BEAT, "set_heart_beat: 1"};
int num_hb_objs = 0;
bool pass_is_running = false;

uint32_t num_hb_calls = 0;
float perc_hb_probes = 100;

void close_holes() {
    if (heart_beats.size() == num_hb_objs) return;
    int used = 0;
    for (const heart_beat_t& row : heart_beats) {
        if (!row.ob) continue;
        row.ob->heart_beat_row = used;
        heart_beats[used++] = row;
    }
    heart_beats.truncate(used);
}

void add_row(object_t* ob, int interval) {
    const int holes = heart_beats.size() - num_hb_objs;
    if (!pass_is_running && holes > num_hb_objs + HEART_BEAT_CHUNK) close_holes();
    ob->flags |= O_HEART_BEAT;
    ob->heart_beat_row = heart_beats.size();
    heart_beats.push_back({ob, interval, interval});
    ++num_hb_objs;
}

void remove_row(object_t* ob) {
    ob->flags &= ~O_HEART_BEAT;
    heart_beats[ob->heart_beat_row].ob = nullptr;
    --num_hb_objs;
}

void beat(object_t* ob, int function_index) {
    current_heart_beat = ob;
    add_heart_beats(ob->stats, 1);
    refill_eval_cost();
    run_guarded([&] {
        save_command_giver(living_behind_shadows(ob));
        call_direct(ob, function_index, ORIGIN_DRIVER, 0);
        pop_stack();
        restore_command_giver();
    });
    current_heart_beat = nullptr;
    current_object = nullptr;
    current_prog = nullptr;
}

void serve_row(heart_beat_t& row) {
    if (!row.ob || --row.heart_beat_ticks > 0) return;
    row.heart_beat_ticks = row.time_to_heart_beat;
    // An efun pointer can start the heart beat of an owner that is swapped out.
    const program_t* prog = loaded_program(row.ob);
    if (prog->heart_beat) beat(row.ob, prog->heart_beat - 1);
}

float percentage_served(int served, int rows) {
    const auto objects_among_first = [](int count) {
        return std::ranges::count_if(heart_beats.items().first(count),
                                     [](const heart_beat_t& row) { return row.ob != nullptr; });
    };
    const auto wanted = served < rows ? objects_among_first(rows) : 0;
    return wanted ? 100.0F * objects_among_first(served) / wanted : 100;
}

}  // namespace

bool set_heart_beat(object_t* ob, int interval) {
    const bool has_row = ob->flags & O_HEART_BEAT;
    if (interval == 0) {
        if (has_row) remove_row(ob);
        return has_row;
    }
    if (is_destructed(ob) || (has_row && interval < 0)) return false;

    interval = std::clamp(interval, 1, MAX_INTERVAL);
    if (has_row) {
        heart_beats[ob->heart_beat_row] = {ob, interval, interval};
    } else {
        add_row(ob, interval);
    }
    return true;
}

int query_heart_beat(const object_t* ob) {
    return ob->flags & O_HEART_BEAT ? heart_beats[ob->heart_beat_row].time_to_heart_beat : 0;
}

void run_heart_beats() {
    close_holes();
    // A row that is added from here on waits for the next pass.
    const int rows = heart_beats.size();
    if (rows == 0) return;

    ++num_hb_calls;
    pass_is_running = true;
    int served = 0;
    while (served < rows && !heart_beat_flag) serve_row(heart_beats[served++]);
    pass_is_running = false;
    perc_hb_probes = percentage_served(served, rows);
}

array_t* get_heart_beats() {
    // The master is asked first, since what it does can change the table.
    const auto is_hidden = [](const heart_beat_t& row) {
        return row.ob && (row.ob->flags & O_HIDDEN);
    };
    const bool hidden_too =
        std::ranges::any_of(heart_beats, is_hidden) && valid_hide(current_object);
    const auto is_shown = [&](const heart_beat_t& row) {
        return row.ob && (hidden_too || !is_hidden(row));
    };

    array_t* result = allocate_empty_array(std::ranges::count_if(heart_beats, is_shown));
    svalue_t* next = result->item;
    for (const heart_beat_t& row : heart_beats) {
        if (is_shown(row)) *next++ = object_value(row.ob, "get_heart_beats");
    }
    return result;
}

int64_t heart_beat_status(outbuffer_t* out, int verbose) {
    if (verbose == 1) {
        outbuf_add(out, "Heart beat information:\n");
        outbuf_add(out, "-----------------------\n");
        outbuf_addv(out, "Number of objects with heart beat: %d, starts: %u\n", num_hb_objs,
                    num_hb_calls);
        outbuf_addv(out, "Percentage of HB calls completed last time: %.2f\n", perc_hb_probes);
    }
    return 0;
}

}  // namespace varlo
