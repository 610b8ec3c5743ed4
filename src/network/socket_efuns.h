// The sockets that LPC code opens. It knows them by their row in the table, not by the descriptor.
//
// An operation never blocks: it gives a socket number, SOCKET_OK or an error at once, and what
// happens later reaches the owner through its callbacks. All act for the current object. A callback
// is a function name or pointer, or the number 0 for none.
#pragma once

#include <netinet/in.h>

#include <optional>

#include "values/lpc.h"

namespace varlo {

enum SocketResult {
    SOCKET_OK = 1,
#define SOCKET_ERROR(constant, code, message) constant = code,
#include "network/socket_errors.def"
};

// A dotted address, a blank and a port. Empty when there is no blank.
std::optional<sockaddr_in> socket_name_to_sin(std::string_view name);

int socket_create(int mode, const svalue_t& on_read, const svalue_t& on_close);
// An address text, if it is not null, gives the port as well.
int socket_bind(int number, int port, const char* address);
int socket_listen(int number, const svalue_t& on_connection);
int socket_accept(int number, const svalue_t& on_read, const svalue_t& on_write);
int socket_connect(int number, std::optional<sockaddr_in> peer, const svalue_t& on_read,
                   const svalue_t& on_write);
// The address text is for a datagram, and null otherwise. Raises for a value nested too deeply.
int socket_write(int number, const svalue_t& message, const char* address);
int socket_close(int number);
int socket_release(int number, object_t* to, const svalue_t& on_offer);
int socket_acquire(int number, const svalue_t& on_read, const svalue_t& on_write,
                   const svalue_t& on_close);

const char* socket_error(int code);
// The rows of the table, free ones included.
int max_lpc_socks();
// Empty for a number that is out of range.
std::optional<sockaddr_in> get_socket_address(int number, bool local);
// Null unless the socket is open.
object_t* get_socket_owner(int number);
// Null for a number that is out of range.
[[nodiscard]] array_t* socket_status(int number);

// For an owner that is destructed or reloaded.
void close_referencing_sockets(object_t* owner);
// For shutdown: no callback runs.
void close_all_sockets();

// The main loop.

void watch_sockets();
void serve_sockets();
void resume_listening_sockets();

void mark_sockets();

}  // namespace varlo
