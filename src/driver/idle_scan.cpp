// The quarter-hourly walk over all objects, which asks the idle ones to clean up and moves their
// programs to the swap file.

#include "base/clock.h"
#include "base/settings.h"
#include "driver/backend.h"
#include "driver/main.h"
#include "driver/object.h"
#include "driver/swap.h"
#include "interpreter/apply.h"
#include "interpreter/recovery.h"
#include "network/address_client.h"

namespace varlo {
namespace {

constexpr int SCAN_INTERVAL = 900;  // seconds

int64_t next_scan = 0;

void retry_address_server() {
    init_addr_server(text_setting(Setting::address_server_ip),
                     setting(Setting::address_server_port), false);
}

void call_clean_up(object_t* ob) {
    // Being asked is not a use that calls for a reset.
    const uint16_t reset_state = ob->flags & O_RESET_STATE;
    trace(DEBUG_D_FLAG, "clean up /%s\n", ob->name);
    push_number(ob->flags & (O_CLONE | O_SWAPPED) ? 0 : static_cast<int>(ob->prog->ref));
    if (!is_true(apply("clean_up", ob, 1, ORIGIN_DRIVER))) ob->flags &= ~O_WILL_CLEAN_UP;
    ob->flags |= reset_state;
}

void visit(object_t* ob) {
    const int time_to_clean_up = setting(Setting::time_to_clean_up);
    const int time_to_swap = setting(Setting::time_to_swap);
    // Taken first, because the call of clean_up() ends the idle time.
    const int64_t idle_time = current_time - ob->time_of_ref;

    if (time_to_clean_up > 0 && idle_time > time_to_clean_up && (ob->flags & O_WILL_CLEAN_UP)) {
        if (!run_guarded([&] { call_clean_up(ob); })) return;
    }
    if (time_to_swap <= 0 || (ob->flags & (O_DESTRUCTED | O_SWAPPED))) return;

    swap_line_numbers(ob->prog);
    if (idle_time > time_to_swap && !(ob->flags & O_HEART_BEAT)) {
        trace(DEBUG_D_FLAG, "swap /%s\n", ob->name);
        swap(ob);
    }
}

}  // namespace

void look_for_objects_to_swap() {
    if (current_time < next_scan) return;
    // The first scan comes right after start-up, which has just tried the address server.
    if (next_scan != 0 && !no_ip_demon) retry_address_server();
    next_scan = current_time + SCAN_INTERVAL;

    // Any clean_up() can take any objects out of the list, so the walk is over a copy.
    growing_array_t<object_t*> objects{TAG_INDEX, "look_for_objects_to_swap"};
    for (object_t* ob = obj_list; ob; ob = ob->next_all) objects.push_back(ob);
    for (object_t* ob : objects) {
        refill_eval_cost();
        if (!is_destructed(ob)) visit(ob);
    }
    objects.release();
}

}  // namespace varlo
