// The main loop's wait, and the round of the descriptors that it found ready.
#include "network/address_client.h"
#include "network/connection.h"
#include "network/descriptors.h"
#include "network/socket_efuns.h"

namespace varlo {
namespace {

// A user with a command waiting is not read: what it sends beyond that stays with the system.
bool is_left_alone(const interactive_t* connection) {
    return !connection || (connection->iflags & (I_CLOSING | I_CMD_IN_BUF));
}

// True when one of them has failed, and waits to be removed.
bool watch_users() {
    bool any_dead = false;
    for (const interactive_t* connection : user_slots()) {
        if (is_left_alone(connection)) continue;
        if (!keeps_neighbour_waiting(connection->slot)) watch(connection->fd, &readmask);
        if (connection->message_length > 0) watch(connection->fd, &writemask);
        if (connection->iflags & I_NET_DEAD) any_dead = true;
    }
    return any_dead;
}

void serve_user(interactive_t* connection) {
    const int slot = connection->slot;
    if (connection->iflags & I_NET_DEAD) {
        remove_interactive(connection->ob, false);
        return;
    }
    if (is_ready(connection->fd, &readmask)) {
        if (tracing(DEBUG_CONNECTIONS)) trace(DEBUG_CONNECTIONS, "process_io: USER %d\n", slot);
        get_user_data(connection);
        if (!slot_in_use(slot)) return;
    }
    if (is_ready(connection->fd, &writemask)) flush_message(connection);
}

void clear_masks() {
    FD_ZERO(&readmask);
    FD_ZERO(&writemask);
    highest_watched = -1;
}

}  // namespace

bool wait_for_io(int timeout_seconds, const sigset_t* wait_mask) {
    clear_masks();
    watch_ports();
    const bool any_dead = watch_users();
    watch_address_server();
    watch_sockets();

    const timespec timeout{any_dead || users_with_command.first() ? 0 : timeout_seconds, 0};
    if (pselect(highest_watched + 1, &readmask, &writemask, nullptr, &timeout, wait_mask) > 0) {
        return true;
    }
    // An interrupted wait leaves the sets as they were.
    clear_masks();
    return any_dead;
}

void process_io() {
    serve_ports();
    for (interactive_t* connection : user_slots()) {
        if (!is_left_alone(connection)) serve_user(connection);
    }
    serve_sockets();
    serve_address_server();
}

}  // namespace varlo
