// The ports that players connect to.
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/settings.h"
#include "network/connection.h"
#include "network/descriptors.h"
#include "network/socket_efuns.h"

namespace varlo {
namespace {

constexpr int INHERITED_FD = 6;
constexpr int BACKLOG = 128;
constexpr rlim_t DESCRIPTORS_FOR_FILES = 64;

enum ExitCode {
    EXIT_SOCKET = 1,
    EXIT_SETSOCKOPT = 2,
    EXIT_BIND = 3,
    EXIT_GETSOCKNAME = 4,
    EXIT_NONBLOCKING = 8,
    EXIT_LISTEN = 10,
};

bool inherited_socket_is_free = false;

[[noreturn]] void give_up(const char* what, ExitCode code) {
    debug_perror(what);
    std::exit(code);
}

// Under the usual limit, strangers could take every descriptor, and nothing could be saved or
// compiled. Sockets never get those above FD_SETSIZE. A lower limit is somebody's choice, and
// stays.
void leave_descriptors_for_files() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) < 0 || limit.rlim_cur != FD_SETSIZE) return;
    limit.rlim_cur = std::min(limit.rlim_max, FD_SETSIZE + DESCRIPTORS_FOR_FILES);
    setrlimit(RLIMIT_NOFILE, &limit);
}

void start_listening(int fd, bool is_inherited) {
    const auto fail = [&](const char* what, ExitCode code) {
        if (!is_inherited) give_up(what, code);
        debug_perror(what);
    };
    sockaddr_in address;
    socklen_t length = sizeof address;
    if (getsockname(fd, as_sockaddr(&address), &length) < 0) {
        fail("init_user_conn: getsockname", EXIT_GETSOCKNAME);
    }
    if (!set_socket_nonblocking(fd)) {
        fail("init_user_conn: set_socket_nonblocking 1", EXIT_NONBLOCKING);
    }
    if (listen(fd, BACKLOG) < 0) fail("init_user_conn: listen", EXIT_LISTEN);
}

void open_port(port_def_t* port) {
    port->fd = socket(AF_INET, SOCK_STREAM, 0);
    if (port->fd < 0) give_up("init_user_conn: socket", EXIT_SOCKET);
    if (!keep_if_watchable(port->fd, "init_user_conn")) std::exit(EXIT_SOCKET);
    if (!allow_address_reuse(port->fd)) give_up("init_user_conn: setsockopt", EXIT_SETSOCKOPT);
    sockaddr_in address = local_address(port->port);
    if (bind(port->fd, as_sockaddr(&address), sizeof address) < 0) {
        give_up("init_user_conn: bind", EXIT_BIND);
    }
    start_listening(port->fd, false);
}

void adopt_inherited_socket(port_def_t* port) {
    const auto kind = static_cast<PortKind>(setting(Setting::fd6_kind));
    const int number = setting(Setting::fd6_port);
    if (kind == PORT_NONE || number < 1) {
        debug_message("Socket passed to fd 6 ignored (support is disabled).\n");
        return;
    }
    debug_message("Accepting connections on fd 6 (port %d).\n", number);
    port->kind = kind;
    port->port = number;
    port->fd = INHERITED_FD;
    start_listening(port->fd, true);
}

void report_failed_accept(port_def_t* port) {
    if (errno == EWOULDBLOCK) {
        trace(DEBUG_CONNECTIONS, "new_user_handler: accept: Operation would block\n");
        return;
    }
    // For want of descriptors, above all, the port stays readable and the loop would spin.
    port->resting = errno != ECONNABORTED && errno != EINTR;
    debug_perror("new_user_handler: accept");
}

// Output is gathered in the ring already. The system need not hold it back as well.
void send_without_delay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void new_user_handler(int which) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = accept(external_port[which].fd, as_sockaddr(&peer), &length);
    if (fd < 0) {
        report_failed_accept(&external_port[which]);
        return;
    }
    if (!keep_if_watchable(fd, "new_user_handler")) return;
    if (!set_socket_nonblocking(fd)) {
        debug_perror("new_user_handler: set_socket_nonblocking 1");
        close_descriptor(fd);
        return;
    }
    send_without_delay(fd);
    open_connection(fd, peer, which);
}

}  // namespace

void note_inherited_socket() {
    inherited_socket_is_free = allow_address_reuse(INHERITED_FD);
}

void init_user_conn() {
    leave_descriptors_for_files();
    for (port_def_t& port : external_port) {
        if (port.port != 0) {
            open_port(&port);
        } else if (std::exchange(inherited_socket_is_free, false)) {
            adopt_inherited_socket(&port);
        }
    }
    if (inherited_socket_is_free) debug_message("No more ports available; fd #6 ignored.\n");
}

void ipc_remove() {
    for (port_def_t& port : external_port) {
        if (port.fd < 0) continue;
        if (!close_descriptor(std::exchange(port.fd, -1))) debug_perror("ipc_remove: close");
    }
    debug_message("closed external ports\n");
}

void resume_listening() {
    for (port_def_t& port : external_port) port.resting = false;
    resume_listening_sockets();
}

void watch_ports() {
    for (const port_def_t& port : external_port) {
        if (port.fd >= 0 && !port.resting) watch(port.fd, &readmask);
    }
}

void serve_ports() {
    for (int which = 0; which < std::ssize(external_port); ++which) {
        if (!is_ready(external_port[which].fd, &readmask)) continue;
        trace(DEBUG_CONNECTIONS, "process_io: NEW_USER\n");
        new_user_handler(which);
    }
}

}  // namespace varlo
