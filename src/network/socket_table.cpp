// The life of an LPC socket, from its making to its closing.
#include "network/socket_table.h"

#include <arpa/inet.h>
#include <poll.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "base/text.h"
#include "driver/callbacks.h"
#include "network/descriptors.h"
#include "values/array.h"
#include "values/marks.h"

namespace varlo {
namespace {

constexpr int ROWS_PER_GROWTH = 10;
constexpr int BACKLOG = 5;
constexpr size_t MAX_ADDRESS_LENGTH = 63;

constexpr const char* socket_modes[] = {"MUD", "STREAM", "DATAGRAM"};
constexpr const char* socket_states[] = {"CLOSED", "CLOSING", "UNBOUND",
                                         "BOUND",  "LISTEN",  "DATA_XFER"};

uint64_t last_serial = 0;

bool in_range(int number) {
    return number >= 0 && number < lpc_socks.size();
}

SocketResult check_open_socket(int number) {
    if (!in_range(number)) return SOCKET_OUT_OF_RANGE;
    return lpc_socks[number].is_open() ? SOCKET_OK : SOCKET_IS_CLOSED;
}

SocketResult logged(const char* what, SocketResult failure) {
    debug_perror(what);
    return failure;
}

// The same for a descriptor that has no row yet.
SocketResult abandon(int fd, const char* what, SocketResult failure) {
    debug_perror(what);
    close_descriptor(fd);
    return failure;
}

void set_callback(svalue_t* callback, const svalue_t& function) {
    svalue_t old = std::exchange(*callback, keep_callback(function));
    int_free_svalue(&old, "set_callback");
}

void set_callbacks(lpc_socket_t* socket, const svalue_t& on_read, const svalue_t& on_write,
                   const svalue_t& on_close) {
    set_callback(&socket->read_callback, on_read);
    set_callback(&socket->write_callback, on_write);
    set_callback(&socket->close_callback, on_close);
}

void take_ownership(lpc_socket_t* socket) {
    socket->owner_ob = current_object;
    current_object->flags |= O_HAS_SOCKETS;
}

int find_free_row() {
    int number = 0;
    while (in_range(number) && lpc_socks[number].state != STATE_CLOSED) ++number;
    if (!in_range(number)) {
        for (int i = 0; i < ROWS_PER_GROWTH; ++i) lpc_socks.push_back({});
    }
    return number;
}

// The table may move.
int new_socket(int fd, socket_mode mode, int flags, socket_state state) {
    const int number = find_free_row();
    lpc_socks[number] = {
        .fd = fd, .flags = flags, .mode = mode, .state = state, .serial = ++last_serial};
    take_ownership(&lpc_socks[number]);
    return number;
}

bool read_local_address(lpc_socket_t* socket) {
    socklen_t length = sizeof socket->l_addr;
    return getsockname(socket->fd, as_sockaddr(&socket->l_addr), &length) == 0;
}

bool is_writable_now(int fd) {
    pollfd question{fd, POLLOUT, 0};
    return poll(&question, 1, 0) > 0;
}

SocketResult accept_failure() {
    if (errno == EWOULDBLOCK) return SOCKET_WOULD_BLOCK;
    if (errno == EINTR) return SOCKET_INTERRUPTED;
    if (errno == EMFILE || errno == ENFILE) listening_sockets_rest = true;
    return logged("socket_accept: accept", SOCKET_ACCEPT_FAILED);
}

SocketResult connect_failure() {
    switch (errno) {
        case EINTR: return SOCKET_INTERRUPTED;
        case EADDRINUSE: return SOCKET_ADDRESS_IN_USE;
        case EALREADY: return SOCKET_IN_PROGRESS;
        case ECONNREFUSED: return SOCKET_REFUSED;
        default: return logged("socket_connect: connect", SOCKET_CONNECT_FAILED);
    }
}

// Address and port joined by a dot, with "*" for either that is not set.
svalue_t inet_address(const sockaddr_in& address) {
    char text[sizeof(address_text_t)];
    const char* limit = std::end(text);
    char* end = strput(text, limit, address.sin_addr.s_addr ? dotted_address(address).text : "*");
    end = strput(end, limit, ".");
    end = address.sin_port ? strput_int(end, limit, port_of(address)) : strput(end, limit, "*");
    return malloced_string_cell(new_string_from({text, end}, "socket_status"));
}

}  // namespace

std::optional<sockaddr_in> socket_name_to_sin(std::string_view name) {
    char text[MAX_ADDRESS_LENGTH + 1];
    strput(text, std::end(text), name);
    char* blank = std::strchr(text, ' ');
    if (!blank) return std::nullopt;
    *blank = '\0';
    return socket_address(inet_addr(text), parse_int(blank + 1));
}

SocketResult check_own_socket(int number) {
    if (const auto problem = check_open_socket(number); problem != SOCKET_OK) return problem;
    return lpc_socks[number].owner_ob == current_object ? SOCKET_OK : SOCKET_FORBIDDEN;
}

int socket_create(int mode, const svalue_t& on_read, const svalue_t& on_close) {
    if (is_destructed(current_object)) return SOCKET_FORBIDDEN;
    if (mode < MUD || mode > DATAGRAM_BINARY) return SOCKET_WRONG_MODE;
    const bool binary = mode >= STREAM_BINARY;
    const auto kind = static_cast<socket_mode>(binary ? mode - STREAM_BINARY + STREAM : mode);

    const int fd = socket(AF_INET, kind == DATAGRAM ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (fd < 0) return logged("socket_create: socket", SOCKET_CREATE_FAILED);
    if (!keep_if_watchable(fd, "socket_create")) return SOCKET_CREATE_FAILED;
    if (!allow_address_reuse(fd)) {
        return abandon(fd, "socket_create: setsockopt", SOCKET_OPTION_FAILED);
    }
    if (!set_socket_nonblocking(fd)) {
        return abandon(fd, "socket_create: set_socket_nonblocking", SOCKET_NONBLOCKING_FAILED);
    }

    const int number = new_socket(fd, kind, binary ? SOCK_BINARY : 0, STATE_UNBOUND);
    set_callbacks(&lpc_socks[number], on_read, const0, kind == DATAGRAM ? const0 : on_close);
    trace(DEBUG_SOCKETS, "socket_create: created socket %d mode %d fd %d\n", number, kind, fd);
    return number;
}

int socket_bind(int number, int port, const char* address) {
    if (const auto problem = check_own_socket(number); problem != SOCKET_OK) return problem;
    lpc_socket_t* socket = &lpc_socks[number];
    if (socket->state != STATE_UNBOUND) return SOCKET_ALREADY_BOUND;
    auto local = address ? socket_name_to_sin(address) : local_address(port);
    if (!local) return SOCKET_BAD_ADDRESS;

    if (bind(socket->fd, as_sockaddr(&*local), sizeof *local) < 0) {
        if (errno == EADDRINUSE) return SOCKET_ADDRESS_IN_USE;
        return logged("socket_bind: bind", SOCKET_BIND_FAILED);
    }
    if (!read_local_address(socket)) {
        return logged("socket_bind: getsockname", SOCKET_GETSOCKNAME_FAILED);
    }
    socket->state = STATE_BOUND;
    trace(DEBUG_SOCKETS, "socket_bind: bound socket %d to %s.%d\n", number,
          dotted_address(socket->l_addr).text, port_of(socket->l_addr));
    return SOCKET_OK;
}

int socket_listen(int number, const svalue_t& on_connection) {
    if (const auto problem = check_own_socket(number); problem != SOCKET_OK) return problem;
    lpc_socket_t* socket = &lpc_socks[number];
    if (socket->mode == DATAGRAM) return SOCKET_WRONG_MODE;
    if (socket->state == STATE_UNBOUND) return SOCKET_NO_ADDRESS;
    if (socket->state != STATE_BOUND) return SOCKET_ALREADY_CONNECTED;

    if (listen(socket->fd, BACKLOG) < 0) {
        return logged("socket_listen: listen", SOCKET_LISTEN_FAILED);
    }
    socket->state = STATE_LISTEN;
    set_callback(&socket->read_callback, on_connection);
    trace(DEBUG_SOCKETS, "socket_listen: listen on socket %d\n", number);
    return SOCKET_OK;
}

int socket_accept(int number, const svalue_t& on_read, const svalue_t& on_write) {
    if (const auto problem = check_own_socket(number); problem != SOCKET_OK) return problem;
    if (lpc_socks[number].mode == DATAGRAM) return SOCKET_WRONG_MODE;
    if (lpc_socks[number].state != STATE_LISTEN) return SOCKET_NOT_LISTENING;
    lpc_socks[number].flags &= ~SOCK_AWAIT_ACCEPT;
    // A copy, since the table may move.
    const lpc_socket_t listener = lpc_socks[number];

    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = accept(listener.fd, as_sockaddr(&peer), &length);
    if (fd < 0) return accept_failure();
    if (!keep_if_watchable(fd, "socket_accept")) return SOCKET_ACCEPT_FAILED;
    if (!set_socket_nonblocking(fd)) {
        return abandon(fd, "socket_accept: set_socket_nonblocking 1", SOCKET_NONBLOCKING_FAILED);
    }

    const int flags =
        (listener.flags & SOCK_BINARY) | (is_writable_now(fd) ? 0 : SOCK_WRITE_PENDING);
    const int accepted = new_socket(fd, listener.mode, flags, STATE_DATA_XFER);
    lpc_socket_t* socket = &lpc_socks[accepted];
    if (!read_local_address(socket)) socket->l_addr = listener.l_addr;
    socket->r_addr = peer;
    set_callbacks(socket, on_read, on_write, listener.close_callback);
    trace(DEBUG_SOCKETS, "socket_accept: accept on socket %d\n", number);
    trace(DEBUG_SOCKETS, "socket_accept: new socket %d on fd %d\n", accepted, fd);
    return accepted;
}

int socket_connect(int number, std::optional<sockaddr_in> peer, const svalue_t& on_read,
                   const svalue_t& on_write) {
    if (const auto problem = check_own_socket(number); problem != SOCKET_OK) return problem;
    lpc_socket_t* socket = &lpc_socks[number];
    if (socket->mode == DATAGRAM) return SOCKET_WRONG_MODE;
    if (socket->state == STATE_LISTEN) return SOCKET_IS_LISTENING;
    if (socket->state == STATE_DATA_XFER) return SOCKET_ALREADY_CONNECTED;
    if (!peer) return SOCKET_BAD_ADDRESS;

    socket->r_addr = *peer;
    set_callback(&socket->read_callback, on_read);
    set_callback(&socket->write_callback, on_write);
    if (connect(socket->fd, as_sockaddr(&*peer), sizeof *peer) < 0 && errno != EINPROGRESS) {
        return connect_failure();
    }
    socket->state = STATE_DATA_XFER;
    socket->flags |= SOCK_WRITE_PENDING;
    return SOCKET_OK;
}

void close_socket(int number) {
    lpc_socket_t* socket = &lpc_socks[number];
    set_callbacks(socket, const0, const0, const0);
    if ((socket->flags & (SOCK_WRITE_PENDING | SOCK_LINK_DEAD)) == SOCK_WRITE_PENDING) {
        socket->state = STATE_FLUSHING;
        return;
    }
    close_descriptor(socket->fd);
    if (socket->r_buf) debugfree(socket->r_buf);
    if (socket->w_buf) debugfree(socket->w_buf);
    *socket = {};
    resume_listening_sockets();
    trace(DEBUG_SOCKETS, "socket_close: closed fd %d\n", number);
}

void close_dead_socket(int number) {
    lpc_socket_t* socket = &lpc_socks[number];
    const uint64_t serial = socket->serial;
    // A callback that writes to the socket comes back here.
    const bool owner_knows = socket->flags & SOCK_LINK_DEAD;
    socket->flags |= SOCK_LINK_DEAD;
    if (!owner_knows && !is_zero(socket->close_callback)) {
        trace(DEBUG_SOCKETS, "read_socket_handler: apply close callback\n");
        safe_call_callback(socket->close_callback, socket->owner_ob, [&] { push_number(number); });
    }
    if (lpc_socks[number].serial == serial) close_socket(number);
}

int socket_close(int number) {
    if (const auto problem = check_own_socket(number); problem != SOCKET_OK) return problem;
    close_socket(number);
    return SOCKET_OK;
}

int socket_release(int number, object_t* to, const svalue_t& on_offer) {
    if (const auto problem = check_own_socket(number); problem != SOCKET_OK) return problem;
    if (lpc_socks[number].offer) return SOCKET_ALREADY_RELEASED;

    socket_offer_t offer{to, false};
    lpc_socks[number].offer = &offer;
    safe_call_callback(on_offer, to, [&] {
        push_number(number);
        push_object(to);
    });
    if (lpc_socks[number].offer == &offer) lpc_socks[number].offer = nullptr;
    return offer.taken ? SOCKET_OK : SOCKET_NOT_RELEASED;
}

int socket_acquire(int number, const svalue_t& on_read, const svalue_t& on_write,
                   const svalue_t& on_close) {
    if (const auto problem = check_open_socket(number); problem != SOCKET_OK) return problem;
    lpc_socket_t* socket = &lpc_socks[number];
    if (!socket->offer) return SOCKET_NOT_RELEASED;
    if (socket->offer->release_ob != current_object || is_destructed(current_object)) {
        return SOCKET_FORBIDDEN;
    }
    std::exchange(socket->offer, nullptr)->taken = true;
    take_ownership(socket);
    set_callbacks(socket, on_read, on_write, on_close);
    return SOCKET_OK;
}

const char* socket_error(int code) {
#define SOCKET_ERROR(constant, number, message) \
    if (code == constant) return message;
#include "network/socket_errors.def"
    return "socket_error: invalid error number";
}

int max_lpc_socks() {
    return lpc_socks.size();
}

std::optional<sockaddr_in> get_socket_address(int number, bool local) {
    if (!in_range(number)) return std::nullopt;
    return local ? lpc_socks[number].l_addr : lpc_socks[number].r_addr;
}

object_t* get_socket_owner(int number) {
    return check_open_socket(number) == SOCKET_OK ? lpc_socks[number].owner_ob : nullptr;
}

array_t* socket_status(int number) {
    if (!in_range(number)) return nullptr;
    const lpc_socket_t& socket = lpc_socks[number];
    const svalue_t fields[] = {
        number_cell(socket.fd),
        constant_string_cell(socket_states[socket.state]),
        constant_string_cell(socket_modes[socket.mode]),
        inet_address(socket.l_addr),
        inet_address(socket.r_addr),
        object_value(socket.owner_ob, "socket_status"),
    };
    array_t* status = int_allocate_empty_array(std::size(fields));
    std::ranges::copy(fields, status->item);
    return status;
}

void close_referencing_sockets(object_t* owner) {
    for (int number = 0; in_range(number); ++number) {
        if (lpc_socks[number].owner_ob != owner) continue;
        if (lpc_socks[number].is_open()) close_socket(number);
        lpc_socks[number].owner_ob = nullptr;
    }
}

void close_all_sockets() {
    for (const lpc_socket_t& socket : lpc_socks) {
        if (socket.state != STATE_CLOSED) close_descriptor(socket.fd);
    }
}

void resume_listening_sockets() {
    listening_sockets_rest = false;
}

void mark_sockets() {
    claim_block(lpc_socks.data(), TAG_SOCKETS);
    for (const lpc_socket_t& socket : lpc_socks) {
        mark_svalue(&socket.read_callback);
        mark_svalue(&socket.write_callback);
        mark_svalue(&socket.close_callback);
        claim_block(socket.r_buf, TAG_SOCKETS);
        claim_block(socket.w_buf, TAG_SOCKETS);
    }
}

}  // namespace varlo
