// The life of a connection record: it is made for the master, moves between objects, and is closed.
#include <algorithm>
#include <utility>

#include "base/clock.h"
#include "driver/actions.h"
#include "driver/command_giver.h"
#include "driver/master.h"
#include "editor/ed.h"
#include "interpreter/recovery.h"
#include "network/address_client.h"
#include "network/connection.h"
#include "network/descriptors.h"
#include "values/marks.h"
#include "values/md.h"

namespace varlo {
namespace {

constexpr int SLOTS_PER_GROWTH = 10;

void grow_user_table() {
    const int size = max_users + SLOTS_PER_GROWTH;
    interactive_t** table = allocate_items<interactive_t*>(size, TAG_USERS, "new_user_handler");
    std::fill_n(std::copy_n(all_users, max_users, table), SLOTS_PER_GROWTH, nullptr);
    if (all_users) debugfree(all_users);
    all_users = table;
    max_users = size;
}

int find_free_slot() {
    int slot = 0;
    while (slot < max_users && slot_in_use(slot)) ++slot;
    if (slot == max_users) grow_user_table();
    return slot;
}

void attach(interactive_t* connection, object_t* ob, const char* from) {
    connection->ob = add_ref(ob, from);
    ob->interactive = connection;
    ob->flags |= O_ONCE_INTERACTIVE;
    if (ob->flags & O_HIDDEN) ++num_hidden_users;
}

void detach(object_t* ob, const char* from) {
    ob->interactive = nullptr;
    if (ob->flags & O_HIDDEN) --num_hidden_users;
    free_object(ob, from);
}

void move_connection(interactive_t* connection, object_t* to, const char* from) {
    connection->ob->flags &= ~O_ONCE_INTERACTIVE;
    detach(connection->ob, from);
    // Neither directly nor through others may an object come to snoop itself.
    if (is_in_snoop_chain(to, connection->snooped_by)) end_snoop_on(connection);
    attach(connection, to, from);
    connection->iflags |= I_HAS_PROCESS_INPUT | I_HAS_WRITE_PROMPT;
}

interactive_t* new_connection(int fd, const sockaddr_in& peer, int port_slot) {
    auto* connection = allocate_record<interactive_t>(TAG_INTERACTIVE, "new_user_handler");
    connection->fd = fd;
    connection->addr = peer;
    connection->connection_type = external_port[port_slot].kind;
    connection->local_port = external_port[port_slot].port;
    connection->external_port = port_slot;
    connection->last_time = current_time;
    connection->slot = find_free_slot();
    all_users[connection->slot] = connection;
    ++num_user;
    return connection;
}

// Runs body with ob as the command giver. An error goes no further.
template <class Body>
void run_guarded_as(object_t* ob, Body body) {
    run_guarded([&] {
        save_command_giver(ob);
        body();
        restore_command_giver();
    });
}

// Null when the master names no object that can take a connection.
object_t* ask_master_for_user(int port) {
    object_t* user = nullptr;
    run_guarded_as(master_ob, [&] {
        push_number(port);
        const svalue_t* answer = apply_master_ob(APPLY_CONNECT, 1);
        if (answer && answer->type == T_OBJECT) user = answer->u.ob;
    });
    return is_alive(user) && !user->interactive ? user : nullptr;
}

void logon(interactive_t* connection) {
    object_t* user = connection->ob;
    query_addr_name(connection->addr);
    if (connection->connection_type == PORT_TELNET) start_negotiation(connection);
    run_guarded_as(user, [&] { apply("logon", user, 0, ORIGIN_DRIVER); });
    trace(DEBUG_CONNECTIONS, "new_user_handler: end\n");
}

bool connect_user(int fd, const sockaddr_in& peer, int port_slot) {
    object_t* master = master_ob;
    // exec() can leave a connection on the master, which has no place for a second.
    if (master->interactive) {
        close_descriptor(fd);
        return false;
    }
    interactive_t* connection = new_connection(fd, peer, port_slot);
    attach(connection, master, "new_user");
    trace(DEBUG_CONNECTIONS, "New connection from %s.\n", dotted_address(peer).text);

    object_t* user = ask_master_for_user(connection->local_port);
    if (!has_connection(master, connection)) return false;
    if (!user) {
        remove_interactive(master, false);
        return false;
    }
    move_connection(connection, user, "new_user");
    logon(connection);
    return true;
}

void free_connection(interactive_t* connection) {
    const int slot = connection->slot;
    if (all_users[slot] != connection) {
        fatal("remove_interactive: could not find and remove user!\n");
    }
    end_snoop_on(connection);
    trace(DEBUG_CONNECTIONS, "remove_interactive: closing fd %d\n", connection->fd);
    if (!close_descriptor(connection->fd)) debug_perror("remove_interactive: close");
    resume_listening();

    clear_notify(connection->ob);
    free_binding(connection);
    detach(connection->ob, "remove_interactive");
    users_with_command.erase(slot);
    users_with_new_output.erase(slot);
    all_users[slot] = nullptr;
    --num_user;
    debugfree(connection);
}

void mark_connection(const interactive_t* connection) {
    claim_block(connection, TAG_INTERACTIVE);
    mark_reference(connection->ob);
    mark_callback(connection->default_err_message, connection->iflags & I_NOTIFY_FAIL_FUNC);
    if (!connection->input_to) return;
    mark_sentence(connection->input_to);
    mark_reference(connection->input_to->ob);
    claim_block(connection->carryover, TAG_INPUT_TO);
    for (int i = 0; i < connection->num_carry; ++i) mark_svalue(&connection->carryover[i]);
}

}  // namespace

void open_connection(int fd, const sockaddr_in& peer, int port_slot) {
    if (!connect_user(fd, peer, port_slot)) {
        debug_message("Connection from %s aborted.\n", dotted_address(peer).text);
    }
}

void replace_interactive(object_t* to, object_t* from) {
    if (to->interactive) error("Bad argument 1 to exec()\n");
    if (!from->interactive || (from->interactive->iflags & I_CLOSING)) {
        error("Bad argument 2 to exec()\n");
    }
    move_connection(from->interactive, to, "exec");
    if (command_giver == from) set_command_giver(to);
}

void remove_interactive(object_t* ob, bool being_destructed) {
    interactive_t* connection = ob->interactive;
    if (!connection) return;
    if (connection->iflags & I_CLOSING) {
        if (!being_destructed) debug_message("Double call to remove_interactive()\n");
        return;
    }
    trace(DEBUG_CONNECTIONS, "Closing connection from %s.\n",
          dotted_address(connection->addr).text);
    flush_message(connection);
    // From here on nothing else can move or free the record.
    connection->iflags |= I_CLOSING;

    if (ob->flags & O_HAS_ED_BUFFER) object_save_ed_buffer(ob);
    if (!being_destructed) run_guarded_as(ob, [&] { apply("net_dead", ob, 0, ORIGIN_DRIVER); });
    free_connection(connection);
}

void mark_users() {
    claim_block(all_users, TAG_USERS);
    for (const interactive_t* connection : user_slots()) {
        if (connection) mark_connection(connection);
    }
}

}  // namespace varlo
