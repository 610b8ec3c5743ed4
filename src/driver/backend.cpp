#include "driver/backend.h"

#include <utility>

#include "base/log.h"
#include "driver/call_out.h"
#include "driver/command_giver.h"
#include "driver/main.h"
#include "driver/master.h"
#include "driver/replace_program.h"
#include "driver/signals.h"
#include "driver/simulate.h"
#include "interpreter/recovery.h"
#include "network/comm.h"
#include "packages/statistics/mudlib_stats.h"
#include "values/array.h"
#include "values/smalloc.h"

namespace varlo {
namespace {

constexpr int IDLE_WAIT_SECONDS = 60;

void announce_ports() {
    bool any = false;
    for (const port_def_t& entry : external_port) {
        if (entry.port == 0) continue;
        debug_message("Accepting connections on port %d.\n", entry.port);
        any = true;
    }
    if (!any) debug_message("No external ports specified.\n");
}

// The work between two cycles, when no LPC code is running and so anything may be freed.
void begin_cycle() {
    current_interactive = nullptr;
    refill_eval_cost();
    act_on_fatal_signals();
    replace_programs();
    if (obj_list_destruct) free_destructed_objects();
    if (Varlo_is_being_shut_down) shutdownVarlo(0);
    if (slow_shut_down_to_do) slow_shut_down(std::exchange(slow_shut_down_to_do, 0));
}

bool signal_is_waiting() {
    return heart_beat_flag || Varlo_is_being_shut_down || fatal_signal_pending();
}

// A signal that came between the test of the flags and the wait would be slept through, so they are
// held back until the wait itself lets them in.
bool wait_for_work() {
    sigset_t held, previous;
    sigemptyset(&held);
    for (const int signal : {SIGALRM, SIGHUP, SIGINT, SIGTERM, SIGUSR1}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &previous);
    const bool ready = wait_for_io(signal_is_waiting() ? 0 : IDLE_WAIT_SECONDS, &previous);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return ready;
}

void serve_users() {
    begin_cycle();
    if (wait_for_work()) process_io();
    // The limit lets the network and the heart beats have their turn under a flood of commands.
    for (int commands = 0; commands <= max_users && process_user_command(); ++commands) {
    }
}

void call_heart_beat() {
    heart_beat_flag = 0;
    arm_heart_beat_timer();
    resume_listening();
    current_interactive = nullptr;
    run_heart_beats();
    look_for_objects_to_swap();
    call_out();
    mudlib_stats_decay();
}

void run_and_recover(void (*work)()) {
    if (!run_guarded(work)) clear_state();
}

void preload_files(const array_t* files) {
    debug_message("\nLoading preloaded files ...\n");
    for (const svalue_t& file : files->items()) {
        if (file.type != T_STRING) continue;
        refill_eval_cost();
        // One file that fails to load must not keep the game from starting.
        run_guarded([&] {
            push_svalue(file);
            apply_master_ob(APPLY_PRELOAD, 1);
        });
    }
}

}  // namespace

void backend() {
    debug_message("Initializations complete.\n\n");
    announce_ports();
    init_user_conn();
    install_hangup_handler();
    clear_state();

    // Each heart-beat cycle arms the timer for the next, so without the first there are none.
    if (!t_flag) run_and_recover(call_heart_beat);
    for (;;) {
        // These are guarded apart, so that a stream of failing commands cannot stop the clock.
        run_and_recover(serve_users);
        if (heart_beat_flag) run_and_recover(call_heart_beat);
    }
}

void preload_objects(int eflag) {
    run_guarded([&] {
        push_number(eflag);
        const svalue_t* answer = apply_master_ob(APPLY_EPILOG, 1);
        if (!answer || answer->type != T_ARRAY || answer->u.arr->size == 0) return;
        push_svalue(*answer);
        preload_files(sp->u.arr);
        pop_stack();
    });
}

void clear_state() {
    current_object = nullptr;
    set_command_giver(nullptr);
    current_interactive = nullptr;
    previous_ob = nullptr;
    current_prog = nullptr;
    caller_type = 0;
    reset_machine();
}

}  // namespace varlo
