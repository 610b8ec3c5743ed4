// Players' connections, as the rest of the driver sees them.
//
// A connection record belongs to its object and holds a reference to it. Any call into LPC may
// close the connection or move it to another object.
#pragma once

#include <netinet/in.h>

#include <array>

#include "values/object_record.h"

namespace varlo {

enum PortKind { PORT_NONE, PORT_TELNET, PORT_BINARY, PORT_ASCII, PORT_MUD };

// The counters wrap.
struct traffic_t {
    uint32_t in_packets = 0;
    uint32_t in_volume = 0;
    uint32_t out_packets = 0;
    uint32_t out_volume = 0;
};

struct port_def_t {
    PortKind kind = PORT_NONE;
    int port = 0;  // 0 in a slot that is not in use
    int fd = -1;
    traffic_t traffic;
};

inline std::array<port_def_t, 5> external_port;

// Users and LPC sockets together, LPC sockets alone, and users alone.
inline traffic_t inet_traffic;
inline traffic_t inet_socket_traffic;
inline uint32_t inet_packets = 0;
inline uint32_t inet_volume = 0;
inline uint32_t add_message_calls = 0;

inline constexpr int I_NO_ECHO = 0x1;
inline constexpr int I_NO_ESCAPE = 0x2;  // a "!" line goes to the binding like any other
inline constexpr int I_SINGLE_CHAR = 0x4;
inline constexpr int I_WAS_SINGLE_CHAR = 0x8;  // suspended for one "!" line
inline constexpr int I_HAS_PROCESS_INPUT = 0x10;
inline constexpr int I_HAS_WRITE_PROMPT = 0x20;
inline constexpr int I_CLOSING = 0x40;
inline constexpr int I_CMD_IN_BUF = 0x80;
inline constexpr int I_NET_DEAD = 0x100;
inline constexpr int I_NOTIFY_FAIL_FUNC = 0x200;
inline constexpr int I_TELNET = 0x400;  // the client has negotiated
inline constexpr int I_SKIP_LINE = 0x800;
inline constexpr int I_SUPPRESS_GA = 0x1000;
inline constexpr int I_LINEMODE = 0x2000;

inline constexpr int MAX_TEXT = 2048;

struct interactive_t {
    object_t* ob = nullptr;
    int iflags = 0;
    int fd = -1;
    PortKind connection_type = PORT_NONE;
    sockaddr_in addr{};
    int local_port = 0;
    int external_port = 0;  // the slot of the port that accepted it
    int64_t last_time = 0;
    object_t* snooped_by = nullptr;        // not counted
    string_or_func default_err_message{};  // from notify_fail()

    // The function that gets the next line, and its further arguments.
    sentence_t* input_to = nullptr;
    svalue_t* carryover = nullptr;
    int num_carry = 0;
};

// A free slot is null.
inline interactive_t** all_users = nullptr;
inline int max_users = 0;
inline int num_user = 0;
inline int num_hidden_users = 0;

// Start-up and shutdown.

// Must come before the driver opens anything, to know that descriptor 6 is not its own.
void note_inherited_socket();
void init_user_conn();
void ipc_remove();
// Sends what waits for each connection that is not closing.
void flush_all_messages();

// The main loop.

// Waits until a descriptor is ready, a signal has come or the time is up, and then serves those
// that are ready. It does not wait while a user has a command. Signals get through only during the
// wait, under wait_mask; the caller has blocked them and tested its flags.
bool wait_for_io(int timeout_seconds, const sigset_t* wait_mask);
void process_io();
// Runs one line of the next user who has one. False when nobody has.
bool process_user_command();
// Listens again on the ports that were left out for want of descriptors.
void resume_listening();

// Output. Text for an object with no usable connection goes to standard error.

void add_message(object_t* who, std::string_view text);
[[gnu::format(printf, 2, 3)]] void add_vmessage(object_t* who, const char* format, ...);
void add_binary_message(object_t* who, std::string_view bytes);
bool flush_message(interactive_t* connection);

// Installs an input binding with I_NO_ECHO, I_NO_ESCAPE and I_SINGLE_CHAR as flags. False when the
// user has no connection or has a binding already.
bool set_call(object_t* user, sentence_t* binding, int flags);

// A null victim ends the snoop.
bool new_set_snoop(object_t* snooper, object_t* victim);
void remove_interactive(object_t* ob, bool being_destructed);

void mark_users();

}  // namespace varlo
