// What every kind of socket needs: the sets of the current wait, and IPv4 addresses.
//
// A descriptor that is watched lies below FD_SETSIZE, and is closed with close_descriptor().
#pragma once

#include <netinet/in.h>
#include <sys/select.h>

#include <cerrno>

namespace varlo {

// Before the wait, what to watch. After it, what is ready.
inline fd_set readmask;
inline fd_set writemask;
inline int highest_watched = -1;

inline void watch(int fd, fd_set* mask) {
    FD_SET(fd, mask);
    if (fd > highest_watched) highest_watched = fd;
}

inline bool is_ready(int fd, const fd_set* mask) {
    return fd >= 0 && FD_ISSET(fd, mask);
}

// For a socket that has just been opened. One that select() could not watch is logged and closed.
bool keep_if_watchable(int fd, const char* opener);
// The next socket to get this number does not inherit its readiness. False when close() failed.
bool close_descriptor(int fd);

bool set_socket_nonblocking(int fd);
bool allow_address_reuse(int fd);

// Whether the call that has just failed is only to be tried again later.
inline bool must_try_later() {
    return errno == EWOULDBLOCK || errno == EINTR;
}

// The host is in network byte order. Only the low 16 bits of the port count.
sockaddr_in socket_address(in_addr_t host, int port);
// On the interface of the "mud ip" setting, or on all of them.
sockaddr_in local_address(int port);

inline int port_of(const sockaddr_in& address) {
    return ntohs(address.sin_port);
}

inline sockaddr* as_sockaddr(sockaddr_in* address) {
    return reinterpret_cast<sockaddr*>(address);
}

struct address_text_t {
    char text[sizeof "255.255.255.255 65535"];
};

address_text_t dotted_address(const sockaddr_in& address);
// With a blank between them, as LPC code writes addresses.
address_text_t address_and_port(const sockaddr_in& address);

}  // namespace varlo
