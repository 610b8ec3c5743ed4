// What goes over an LPC socket. A MUD message is a big-endian length, and then so many bytes: the
// text of a value and a NUL.
#include <algorithm>
#include <bit>
#include <utility>

#include "base/bytes.h"
#include "base/settings.h"
#include "driver/callbacks.h"
#include "driver/value_text.h"
#include "network/comm.h"
#include "network/descriptors.h"
#include "network/socket_table.h"
#include "values/array.h"
#include "values/buffer.h"

namespace varlo {
namespace {

constexpr int MAX_READ = 2047;
constexpr size_t ELEMENT_SIZE = 4;

void count_send(size_t bytes) {
    inet_traffic.count_send(bytes);
    inet_socket_traffic.count_send(bytes);
}

// Calls one of the socket's callbacks, if it has it, with its number and what push_more() pushes.
template <class PushMore>
void call_owner(int number, svalue_t lpc_socket_t::*which, PushMore push_more) {
    const lpc_socket_t& socket = lpc_socks[number];
    if (is_zero(socket.*which)) return;
    safe_call_callback(socket.*which, socket.owner_ob, [&] {
        push_number(number);
        push_more();
    });
}

// Writing.

std::string_view with_nul(std::string_view text) {
    return {text.data(), text.size() + 1};
}

int send_datagram(const lpc_socket_t& socket, const svalue_t& message, const char* address) {
    if (!address) return SOCKET_NO_ADDRESS;
    auto peer = socket_name_to_sin(address);
    if (!peer) return SOCKET_BAD_ADDRESS;
    if (message.type != T_STRING && message.type != T_BUFFER) return SOCKET_WRONG_TYPE;

    const std::string_view bytes =
        message.type == T_STRING ? with_nul(svalue_text(message)) : message.u.buf->bytes();
    if (sendto(socket.fd, bytes.data(), bytes.size(), 0, as_sockaddr(&*peer), sizeof *peer) < 0) {
        debug_perror("socket_write: sendto");
        return SOCKET_SENDTO_FAILED;
    }
    count_send(bytes.size());
    return SOCKET_OK;
}

void keep_for_later(lpc_socket_t* socket, std::string_view rest) {
    socket->w_buf = allocate_items<char>(rest.size(), TAG_SOCKETS, "socket_write");
    socket->w_len = rest.copy(socket->w_buf, rest.size());
    socket->w_off = 0;
    socket->flags |= SOCK_WRITE_PENDING;
}

int send_bytes(int number, std::string_view bytes) {
    if (bytes.empty()) return SOCKET_OK;
    const ssize_t sent = send(lpc_socks[number].fd, bytes.data(), bytes.size(), 0);
    if (sent < 0 && errno == EWOULDBLOCK) return SOCKET_WOULD_BLOCK;
    if (sent < 0 && errno == EINTR) return SOCKET_INTERRUPTED;
    if (sent <= 0) {
        debug_perror("socket_write: send");
        close_dead_socket(number);
        return SOCKET_SEND_FAILED;
    }
    count_send(sent);
    bytes.remove_prefix(sent);
    if (bytes.empty()) return SOCKET_OK;
    keep_for_later(&lpc_socks[number], bytes);
    return SOCKET_AWAIT_CALLBACK;
}

// Takes over a private string. It waits on the stack, since a failure runs the close callback.
int send_encoded(int number, const char* encoded) {
    push_malloced_string(encoded);
    const int result = send_bytes(number, counted_text(encoded));
    pop_stack();
    return result;
}

char* encode_mud_message(const svalue_t& message) {
    const char* text = save_variable(&message);
    const std::string_view payload = with_nul(counted_text(text));
    char* frame = int_new_string(MUD_HEADER_SIZE + payload.size(), "socket_write");
    store_be32(frame, payload.size());
    payload.copy(frame + MUD_HEADER_SIZE, payload.size());
    free_malloced_string(text);
    return frame;
}

uint32_t word_of(const svalue_t& element) {
    if (element.type == T_REAL) return std::bit_cast<uint32_t>(element.u.real);
    return element.type == T_NUMBER ? element.u.number : 0;
}

char* encode_numbers(const array_t* array) {
    char* words = int_new_string(array->size * ELEMENT_SIZE, "socket_write");
    for (int i = 0; i < array->size; ++i) {
        store_be32(words + i * ELEMENT_SIZE, word_of(array->item[i]));
    }
    return words;
}

int send_on_stream(int number, const svalue_t& message) {
    switch (message.type) {
        case T_STRING: return send_bytes(number, svalue_text(message));
        case T_BUFFER: return send_bytes(number, message.u.buf->bytes());
        case T_ARRAY: return send_encoded(number, encode_numbers(message.u.arr));
        default: return SOCKET_WRONG_TYPE;
    }
}

// False while some of it remains, or when the socket has died of it.
bool send_kept_output(int number) {
    lpc_socket_t* socket = &lpc_socks[number];
    const ssize_t sent = send(socket->fd, socket->w_buf + socket->w_off, socket->w_len, 0);
    if (sent < 0) {
        if (!must_try_later()) close_dead_socket(number);
        return false;
    }
    count_send(sent);
    socket->w_off += sent;
    socket->w_len -= sent;
    if (socket->w_len > 0) return false;
    debugfree(std::exchange(socket->w_buf, nullptr));
    return true;
}

void socket_write_select_handler(int number) {
    trace(DEBUG_SOCKETS, "write_socket_handler: fd %d state %d\n", number, lpc_socks[number].state);
    if (!(lpc_socks[number].flags & SOCK_WRITE_PENDING)) return;
    if (lpc_socks[number].w_buf && !send_kept_output(number)) return;

    lpc_socks[number].flags &= ~SOCK_WRITE_PENDING;
    if (lpc_socks[number].state == STATE_FLUSHING) {
        close_socket(number);
        return;
    }
    trace(DEBUG_SOCKETS, "write_socket_handler: apply write_callback\n");
    call_owner(number, &lpc_socket_t::write_callback, [] {});
}

// Reading.

void count_read(ssize_t bytes) {
    trace(DEBUG_SOCKETS, "read_socket_handler: read %d bytes\n", static_cast<int>(bytes));
    inet_traffic.count_read(bytes);
    inet_socket_traffic.count_read(bytes);
}

void push_data(std::string_view bytes, bool binary) {
    if (!binary) {
        copy_and_push_string(bytes.substr(0, bytes.find('\0')));
    } else if (std::ssize(bytes) <= max_buffer_size) {
        push_refed_buffer(new_buffer_from(bytes));
    } else {
        push_number(0);
    }
}

void read_datagram(int number) {
    trace(DEBUG_SOCKETS, "read_socket_handler: DATA_XFER DATAGRAM\n");
    char bytes[MAX_READ];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t count =
        recvfrom(lpc_socks[number].fd, bytes, sizeof bytes, 0, as_sockaddr(&sender), &length);
    // Neither an empty datagram nor the refusal of an earlier one is an end.
    if (count < 0 && !must_try_later() && errno != ECONNREFUSED) close_dead_socket(number);
    if (count <= 0) return;

    count_read(count);
    trace(DEBUG_SOCKETS, "read_socket_handler: apply\n");
    call_owner(number, &lpc_socket_t::read_callback, [&] {
        push_data({bytes, static_cast<size_t>(count)}, lpc_socks[number].flags & SOCK_BINARY);
        copy_and_push_string(address_and_port(sender).text);
    });
}

// How many bytes came. With none, the socket may have been closed.
int read_connected(int number, char* into, int room) {
    const ssize_t count = recv(lpc_socks[number].fd, into, room, 0);
    if (count > 0) {
        count_read(count);
        return static_cast<int>(count);
    }
    if (count == 0 || !must_try_later()) close_dead_socket(number);
    return 0;
}

void read_stream(int number) {
    trace(DEBUG_SOCKETS, "read_socket_handler: DATA_XFER STREAM\n");
    const bool binary = lpc_socks[number].flags & SOCK_BINARY;
    char bytes[MAX_READ];
    const int room = binary ? std::clamp(max_buffer_size, 1, MAX_READ) : MAX_READ;
    const size_t count = read_connected(number, bytes, room);
    if (count == 0) return;
    trace(DEBUG_SOCKETS, "read_socket_handler: apply read callback\n");
    call_owner(number, &lpc_socket_t::read_callback, [&] { push_data({bytes, count}, binary); });
}

// Reads on in the header or in the payload of a MUD message. True when it is whole.
bool read_piece(int number, char* piece, int size) {
    const int offset = lpc_socks[number].r_off;
    const int count = read_connected(number, piece + offset, size - offset);
    if (count == 0) return false;
    const bool whole = offset + count == size;
    lpc_socks[number].r_off = whole ? 0 : offset + count;
    return whole;
}

int announced_length(const lpc_socket_t& socket) {
    return static_cast<int32_t>(load_be32(socket.r_header));
}

// True when there is a buffer for the payload.
bool read_mud_header(int number) {
    if (!read_piece(number, lpc_socks[number].r_header, MUD_HEADER_SIZE)) return false;
    const int length = announced_length(lpc_socks[number]);
    trace(DEBUG_SOCKETS, "read_socket_handler: read header\n");
    trace(DEBUG_SOCKETS, "read_socket_handler: svalue len is %u\n", length);
    if (length <= 0 || length > setting(Setting::max_byte_transfer)) {
        close_dead_socket(number);
        return false;
    }
    lpc_socks[number].r_buf = allocate_items<char>(length + size_t{1}, TAG_SOCKETS, "MUD message");
    lpc_socks[number].r_buf[length] = '\0';
    return true;
}

void read_mud_message(int number) {
    trace(DEBUG_SOCKETS, "read_socket_handler: DATA_XFER MUD\n");
    if (!lpc_socks[number].r_buf && !read_mud_header(number)) return;
    if (!read_piece(number, lpc_socks[number].r_buf, announced_length(lpc_socks[number]))) return;
    trace(DEBUG_SOCKETS, "read_socket_handler: read svalue\n");

    svalue_t message = restore_message(lpc_socks[number].r_buf);
    debugfree(std::exchange(lpc_socks[number].r_buf, nullptr));
    trace(DEBUG_SOCKETS, "read_socket_handler: apply read callback\n");
    call_owner(number, &lpc_socket_t::read_callback,
               [&] { push_refed(std::exchange(message, const0)); });
    int_free_svalue(&message, "read_mud_message");
}

void socket_read_select_handler(int number) {
    lpc_socket_t* socket = &lpc_socks[number];
    trace(DEBUG_SOCKETS, "read_socket_handler: fd %d state %d\n", number, socket->state);
    switch (socket->state) {
        case STATE_CLOSED:
        case STATE_FLUSHING: break;
        case STATE_UNBOUND:
            debug_message("socket_read_select_handler: read on unbound socket %i\n", number);
            close_dead_socket(number);
            break;
        case STATE_BOUND: read_datagram(number); break;
        case STATE_LISTEN:
            socket->flags |= SOCK_AWAIT_ACCEPT;
            trace(DEBUG_SOCKETS, "read_socket_handler: apply read callback\n");
            call_owner(number, &lpc_socket_t::read_callback, [] {});
            break;
        case STATE_DATA_XFER:
            socket->mode == MUD ? read_mud_message(number) : read_stream(number);
            break;
    }
}

bool wants_to_read(const lpc_socket_t& socket) {
    switch (socket.state) {
        case STATE_DATA_XFER: return true;
        case STATE_LISTEN: return !(socket.flags & SOCK_AWAIT_ACCEPT) && !listening_sockets_rest;
        // Linux calls a TCP socket readable as long as it is neither connected nor listening.
        default: return socket.is_open() && socket.mode == DATAGRAM;
    }
}

}  // namespace

int socket_write(int number, const svalue_t& message, const char* address) {
    if (const auto problem = check_own_socket(number); problem != SOCKET_OK) return problem;
    const lpc_socket_t& socket = lpc_socks[number];
    if (socket.mode == DATAGRAM) return send_datagram(socket, message, address);
    if (socket.state != STATE_DATA_XFER) return SOCKET_NOT_CONNECTED;
    if (address) return SOCKET_BAD_ADDRESS;
    if (socket.flags & SOCK_WRITE_PENDING) return SOCKET_IN_PROGRESS;
    if (socket.mode == STREAM) return send_on_stream(number, message);
    if (message.type == T_OBJECT) return SOCKET_WRONG_TYPE;
    return send_encoded(number, encode_mud_message(message));
}

void watch_sockets() {
    for (const lpc_socket_t& socket : lpc_socks) {
        if (wants_to_read(socket)) watch(socket.fd, &readmask);
        if (socket.flags & SOCK_WRITE_PENDING) watch(socket.fd, &writemask);
    }
}

void serve_sockets() {
    for (int number = 0; number < lpc_socks.size(); ++number) {
        if (is_ready(lpc_socks[number].fd, &readmask)) socket_read_select_handler(number);
        if (is_ready(lpc_socks[number].fd, &writemask)) socket_write_select_handler(number);
    }
}

}  // namespace varlo
