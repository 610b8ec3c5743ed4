// A player's connection, as the files of this folder share it.
//
// Records are made only between calls into LPC. So whoever notes a record's slot before such a call
// can ask slot_in_use() afterwards whether the record is still there.
#pragma once

#include <optional>

#include "network/comm.h"
#include "network/slot_set.h"

namespace varlo {

inline bool slot_in_use(int slot) {
    return all_users[slot] != nullptr;
}

inline std::span<interactive_t*> user_slots() {
    return {all_users, static_cast<size_t>(max_users)};
}

// The record may be gone: it is not read.
inline bool has_connection(const object_t* ob, const interactive_t* connection) {
    return ob && ob->interactive == connection;
}

// ports.cpp

void watch_ports();
void serve_ports();

// connections.cpp

// Gives a connected socket to the master, and then to the user object that it answers with.
void open_connection(int fd, const sockaddr_in& peer, int port_slot);

// input.cpp

// Those that have I_CMD_IN_BUF.
inline slot_set_t users_with_command;

// Reads once from a connection that is readable, and handles what came.
void get_user_data(interactive_t* connection);
// Makes room for input, and returns how many bytes the connection can take now: at least one.
int make_room_for_input(interactive_t* connection);
// Handles at most that many bytes from the peer. This can close the connection. It never raises.
void handle_input(interactive_t* connection, std::string_view bytes);

void set_command_waiting(interactive_t* connection, bool waiting);
// Takes the next complete command out of a telnet connection's buffer. The text lies in the record.
std::optional<std::string_view> first_cmd_in_buf(interactive_t* connection);

// dispatch.cpp

// Whether the user in the next slot has lost its turn to this one. It would lose every turn if this
// one were given more commands meanwhile.
bool keeps_neighbour_waiting(int slot);

// bindings.cpp

// Ends the pending binding. False when there is none to give the line to.
bool call_function_interactive(interactive_t* connection, std::string_view line);
void free_binding(interactive_t* connection);
void enter_single_char_mode(interactive_t* connection);

// output.cpp

// Those that have been given output since the last attempt to send.
inline slot_set_t users_with_new_output;

// The bytes go into the ring as they are, and no snooper sees them.
void queue_binary_message(interactive_t* connection, std::string_view bytes);

// snoop.cpp

// Shows the text to the connection's snooper, if it has one.
void receive_snoop(const interactive_t* connection, std::string_view text);
void end_snoop_on(interactive_t* connection);
// Whether ob is the watcher itself, its snooper, that one's snooper, and so on.
bool is_in_snoop_chain(const object_t* ob, const object_t* watcher);

}  // namespace varlo
