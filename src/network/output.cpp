// The output ring. What it cannot hold while the socket takes nothing is dropped, so a peer that
// does not read costs no more memory than one that does.
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "network/connection.h"

namespace varlo {
namespace {

bool is_usable(const interactive_t* connection) {
    return connection && !(connection->iflags & (I_CLOSING | I_NET_DEAD));
}

int room_in_ring(const interactive_t* connection) {
    return MESSAGE_BUFFER_SIZE - connection->message_length;
}

// Sends if need be. False when that did not help.
bool find_room(interactive_t* connection, int count) {
    if (room_in_ring(connection) >= count) return true;
    return flush_message(connection) && room_in_ring(connection) >= count;
}

// False when some of the bytes had to be dropped.
bool append_bytes(interactive_t* connection, std::string_view bytes) {
    while (!bytes.empty()) {
        if (!find_room(connection, 1)) return false;
        const int producer =
            (connection->message_consumer + connection->message_length) % MESSAGE_BUFFER_SIZE;
        const int room = std::min(room_in_ring(connection), MESSAGE_BUFFER_SIZE - producer);
        const size_t count = bytes.copy(connection->message_buf + producer, room);
        bytes.remove_prefix(count);
        connection->message_length += static_cast<int>(count);
        users_with_new_output.insert(connection->slot);
    }
    return true;
}

// A CR goes in only together with its LF.
void append_lines(interactive_t* connection, std::string_view text) {
    for (size_t end = text.find('\n'); end != text.npos; end = text.find('\n')) {
        if (!append_bytes(connection, text.substr(0, end)) || !find_room(connection, 2)) return;
        append_bytes(connection, "\r\n");
        text.remove_prefix(end + 1);
    }
    append_bytes(connection, text);
}

// False when the connection broke under the message, which then goes no further.
bool survived(const interactive_t* connection) {
    if (is_usable(connection)) return true;
    trace(DEBUG_CONNECTIONS, "Broken connection during add_message.");
    return false;
}

// A call is counted when it has ended, after the snooper's apply, which may raise. That apply may
// also close the connection, so the record is not read again.
void show_snooper_and_count(const interactive_t* connection, std::string_view text) {
    receive_snoop(connection, text);
    ++add_message_calls;
}

// Null when the text had to go to standard error instead.
interactive_t* connection_for(const object_t* who, std::string_view text) {
    if (is_alive(who) && is_usable(who->interactive)) return who->interactive;
    std::fputc(']', stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return nullptr;
}

void note_sent(interactive_t* connection, int count) {
    connection->message_length -= count;
    // An empty ring starts at its front again, so that the next reply goes out in one piece.
    connection->message_consumer =
        connection->message_length == 0
            ? 0
            : (connection->message_consumer + count) % MESSAGE_BUFFER_SIZE;
    connection->out_of_band = false;

    ++inet_packets;
    inet_volume += count;
    inet_traffic.count_send(count);
    external_port[connection->external_port].traffic.count_send(count);
}

void note_failed_send(interactive_t* connection, ssize_t result) {
    if (result < 0 && errno == EWOULDBLOCK) {
        trace(DEBUG_CONNECTIONS, "flush_message: write: Operation would block\n");
    } else if (result < 0 && errno == EINTR) {
        trace(DEBUG_CONNECTIONS, "flush_message: write: Interrupted system call");
    } else {
        if (result < 0) debug_perror("flush_message: write");
        connection->iflags |= I_NET_DEAD;
    }
}

}  // namespace

void add_message(object_t* who, std::string_view text) {
    interactive_t* connection = connection_for(who, text);
    if (!connection) return;
    if (connection->connection_type == PORT_BINARY) {
        append_bytes(connection, text);
    } else {
        append_lines(connection, text);
    }
    if (survived(connection)) show_snooper_and_count(connection, text);
}

void add_vmessage(object_t* who, const char* format, ...) {
    char text[LARGEST_PRINTABLE_STRING];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    interactive_t* connection = connection_for(who, text);
    if (!connection) return;
    append_lines(connection, text);
    flush_message(connection);
    if (survived(connection)) show_snooper_and_count(connection, text);
}

void queue_binary_message(interactive_t* connection, std::string_view bytes) {
    if (!is_usable(connection)) return;
    append_bytes(connection, bytes);
    if (survived(connection)) ++add_message_calls;
}

bool flush_message(interactive_t* connection) {
    if (connection) users_with_new_output.erase(connection->slot);
    if (!is_usable(connection)) {
        trace(DEBUG_CONNECTIONS, "flush_message: invalid target!\n");
        return false;
    }
    while (connection->message_length > 0) {
        const int consumer = connection->message_consumer;
        const int count = std::min(connection->message_length, MESSAGE_BUFFER_SIZE - consumer);
        const ssize_t sent = send(connection->fd, connection->message_buf + consumer, count,
                                  connection->out_of_band ? MSG_OOB : 0);
        if (sent <= 0) {
            note_failed_send(connection, sent);
            break;
        }
        note_sent(connection, static_cast<int>(sent));
    }
    return is_usable(connection);
}

void flush_all_messages() {
    for (interactive_t* connection : user_slots()) {
        if (connection && !(connection->iflags & I_CLOSING)) flush_message(connection);
    }
}

}  // namespace varlo
