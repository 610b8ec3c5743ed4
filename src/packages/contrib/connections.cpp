// What the driver's records say about users' connections, and about the traffic on them.

#include <cstdio>

#include "driver/command_giver.h"
#include "efuns/efunctions.h"
#include "network/comm.h"
#include "values/mapping.h"

namespace varlo {
namespace {

// The key is the phrase and the source with a space between them, so "incoming packets" and
// "total" give "incoming packets total".
void add_traffic(mapping_t* result, const char* source, const traffic_t& traffic) {
    const auto add = [&](const char* what, uint32_t count) {
        char key[64];
        std::snprintf(key, sizeof key, "%s %s", what, source);
        add_mapping_pair(result, key, static_cast<int>(count));
    };
    add("incoming packets", traffic.in_packets);
    add("incoming volume", traffic.in_volume);
    add("outgoing packets", traffic.out_packets);
    add("outgoing volume", traffic.out_volume);
}

}  // namespace

// The flag tells which member of default_err_message is in use, so it is tested before s is looked
// at. With no command giver, no connection or no message the result is 0.
void f_query_notify_fail() {
    const interactive_t* connection = command_giver ? command_giver->interactive : nullptr;
    if (connection && (connection->iflags & I_NOTIFY_FAIL_FUNC)) {
        push_funp(connection->default_err_message.f);
    } else if (connection && connection->default_err_message.s) {
        push_shared_string(connection->default_err_message.s);
    } else {
        push_number(0);
    }
}

void f_remove_interactive() {
    const auto args = std::span(sp, 1);
    object_t* user = args[0].u.ob;
    // Read before the connection is removed, since the result tells whether there was one to
    // remove. A destructed object counts as not connected.
    const bool is_connected = !is_destructed(user) && user->interactive;
    if (is_connected) remove_interactive(user, false);
    efun_return(args, number_cell(is_connected));
}

// Without an argument the command giver is meant, which may be null. That and an object without a
// connection both give 0.
void f_query_ip_port() {
    const auto args = efun_arguments();
    const object_t* user = args.empty() ? command_giver : args[0].u.ob;
    efun_return(args, number_cell(user && user->interactive ? user->interactive->local_port : 0));
}

void f_network_stats() {
    mapping_t* result = allocate_mapping(0);
    // On the stack before it is filled, so that an error on the way frees it.
    push_refed_mapping(result);
    add_traffic(result, "total", inet_traffic);
    add_traffic(result, "sockets", inet_socket_traffic);
    for (const port_def_t& entry : external_port) {
        // An entry with port 0 adds no keys. One with port 4000 adds four, such as "incoming
        // volume port 4000".
        if (entry.port == 0) continue;
        char source[24];
        std::snprintf(source, sizeof source, "port %d", entry.port);
        add_traffic(result, source, entry.traffic);
    }
}

}  // namespace varlo
