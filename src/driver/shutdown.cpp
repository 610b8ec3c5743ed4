// The orderly end of the process.
#include <cstdlib>

#include "driver/command_giver.h"
#include "driver/master.h"
#include "driver/signals.h"
#include "driver/simulate.h"
#include "driver/swap.h"
#include "network/comm.h"
#include "network/socket_efuns.h"
#include "packages/statistics/mudlib_stats.h"

namespace varlo {

// The flag is set before announce() runs, so a nested call skips the shout and carries on with the
// saving and the exit. flush_all_messages() comes after the announcement, so that this text still
// goes out.
void shutdownVarlo(int exit_code) {
    // A listener that calls shutdown() itself is not told again.
    static bool announced = false;
    if (!std::exchange(announced, true)) {
        announce("Varlo driver shouts: shutting down immediately.\n");
    }
    save_stat_files();
    ipc_remove();
    close_all_sockets();
    flush_all_messages();
    unlink_swap_file();
    std::exit(exit_code);
}

// A true answer from the master leaves the shutdown to it. Otherwise the driver shouts, and
// startshutdownVarlo() sets a flag and returns.
void slow_shut_down(int minutes) {
    push_number(minutes);
    if (is_true(apply_master_ob(APPLY_SLOW_SHUTDOWN, 1))) return;

    object_t* const running = std::exchange(current_object, nullptr);
    save_command_giver(nullptr);
    announce("Varlo driver shouts: Out of memory.\n");
    restore_command_giver();
    current_object = running;
    startshutdownVarlo();
}

}  // namespace varlo
