// The table of LPC sockets, as the files that work on it share it.
//
// A callback may close any socket and open others, which reuses rows and moves the table. After one
// has run, look the row up again and compare its serial.
#pragma once

#include "network/socket_efuns.h"
#include "values/growing_array.h"

namespace varlo {

// A row holds only the first three: the binary modes are the others with SOCK_BINARY.
enum socket_mode { MUD, STREAM, DATAGRAM, STREAM_BINARY, DATAGRAM_BINARY };

enum socket_state {
    STATE_CLOSED,
    STATE_FLUSHING,  // closed as far as LPC code can tell, but output remains
    STATE_UNBOUND,
    STATE_BOUND,
    STATE_LISTEN,
    STATE_DATA_XFER,
};

inline constexpr int SOCK_WRITE_PENDING = 0x2;  // output remains, or the connection is being made
inline constexpr int SOCK_AWAIT_ACCEPT = 0x8;   // the owner has been told of a connection
inline constexpr int SOCK_BINARY = 0x10;
inline constexpr int SOCK_LINK_DEAD = 0x200;

inline constexpr int MUD_HEADER_SIZE = 4;

// A socket that its owner is offering to another object. It lasts as long as one call.
struct socket_offer_t {
    object_t* release_ob;
    bool taken;
};

struct lpc_socket_t {
    int fd = -1;
    int flags = 0;
    socket_mode mode = MUD;
    socket_state state = STATE_CLOSED;
    uint64_t serial = 0;  // no two sockets ever have the same; 0 in a free row
    sockaddr_in l_addr{};
    sockaddr_in r_addr{};
    object_t* owner_ob = nullptr;  // not counted: its destruction closes the socket
    socket_offer_t* offer = nullptr;

    svalue_t read_callback = const0;
    svalue_t write_callback = const0;
    svalue_t close_callback = const0;

    // The MUD message that is arriving. r_off counts the header's bytes while r_buf is null.
    char r_header[MUD_HEADER_SIZE] = {};
    char* r_buf = nullptr;
    int r_off = 0;

    // What the system did not take of the last message.
    char* w_buf = nullptr;
    size_t w_off = 0;
    size_t w_len = 0;

    bool is_open() const { return state != STATE_CLOSED && state != STATE_FLUSHING; }
};

inline growing_array_t<lpc_socket_t> lpc_socks{TAG_SOCKETS, "socket table"};

// Set when accept() has found no descriptor. The listeners would stay readable, and the loop spin.
inline bool listening_sockets_rest = false;

// SOCKET_OK if the socket is open and the current object owns it.
SocketResult check_own_socket(int number);

// Closes the socket, or leaves it flushing if output remains that can still be sent.
void close_socket(int number);
// For a connection that has ended or failed: tells the owner, once, and closes the socket.
void close_dead_socket(int number);

}  // namespace varlo
