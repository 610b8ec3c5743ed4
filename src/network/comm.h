// Players' connections, as the rest of the driver sees them.
//
// A connection record belongs to its object and holds a reference to it. Any call into LPC may
// close the connection or move it to another object.
#pragma once

#include <netinet/in.h>

#include <array>
#include <csignal>

#include "network/telnet.h"
#include "values/object_record.h"

namespace varlo {

enum PortKind { PORT_NONE, PORT_TELNET, PORT_BINARY, PORT_ASCII, PORT_MUD };

// The counters wrap.
struct traffic_t {
    uint32_t in_packets = 0;
    uint32_t in_volume = 0;
    uint32_t out_packets = 0;
    uint32_t out_volume = 0;

    void count_read(size_t bytes) {
        ++in_packets;
        in_volume += bytes;
    }
    void count_send(size_t bytes) {
        ++out_packets;
        out_volume += bytes;
    }
};

struct port_def_t {
    PortKind kind = PORT_NONE;
    int port = 0;  // 0 in a slot that is not in use
    int fd = -1;
    bool resting = false;  // accept() has failed, and would at once fail again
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
    int slot = 0;  // in all_users
    PortKind connection_type = PORT_NONE;

    // What waits in message_buf, which is a ring.
    int message_consumer = 0;
    int message_length = 0;
    bool out_of_band = false;  // the next send is urgent data

    // What has been read into text and is not used up.
    char line_end_partner = 0;  // would make a pair with the CR or LF that ended the last line
    int text_start = 0;
    int text_end = 0;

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

    telnet_t telnet;
    char text[MAX_TEXT];
    char message_buf[MESSAGE_BUFFER_SIZE];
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

// Waits until a descriptor is ready, a signal has come or the time is up. True when process_io()
// has something to serve. It does not wait while a user has a command. Signals get through only
// during the wait, under wait_mask; the caller has blocked them and tested its flags.
bool wait_for_io(int timeout_seconds, const sigset_t* wait_mask);
// An LPC error ends only the work for the descriptor that led to it.
void process_io();
// Runs one line of the next user who has one. False when nobody has.
bool process_user_command();
// Listens again on the ports that were left out for want of descriptors.
void resume_listening();

// Output. Text for an object with no usable connection goes to standard error.

// A newline becomes CR LF, except on a binary port. The text waits for the socket.
void add_message(object_t* who, std::string_view text);
// For the driver's own words: a newline becomes CR LF on every kind of port, and the text is sent
// at once. A formatted text of LARGEST_PRINTABLE_STRING bytes or more is cut short.
[[gnu::format(printf, 2, 3)]] void add_vmessage(object_t* who, const char* format, ...);
// False when the connection is closing or has failed.
bool flush_message(interactive_t* connection);

// Input bindings, for the command giver. The flags are I_NO_ECHO, I_NO_ESCAPE and I_SINGLE_CHAR.
// False when there is no connection, or it has a binding already.
bool input_to(const svalue_t& function, int flags, std::span<const svalue_t> args);
bool get_char(const svalue_t& function, int flags, std::span<const svalue_t> args);

// A user has at most one snooper, and an object snoops at most one user. A null victim ends the
// snoop.
bool new_set_snoop(object_t* snooper, object_t* victim);
object_t* query_snoop(const object_t* user);
object_t* query_snooping(const object_t* snooper);

// Moves a connection to an object that has none.
void replace_interactive(object_t* to, object_t* from);
// This calls into LPC but never raises.
void remove_interactive(object_t* ob, bool being_destructed);

void mark_users();

}  // namespace varlo
