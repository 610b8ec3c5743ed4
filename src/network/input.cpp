// What a peer sends, and how each kind of port cuts it up. A telnet port keeps its lines for the
// main loop; the others give each piece to process_input() as soon as it is whole.
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "driver/command_giver.h"
#include "driver/value_text.h"
#include "interpreter/apply.h"
#include "interpreter/recovery.h"
#include "network/connection.h"
#include "network/descriptors.h"
#include "values/buffer.h"

namespace varlo {
namespace {

// A telnet line that leaves less room than this is too long.
constexpr int MIN_TELNET_ROOM = 128;

constexpr int FRAME_HEADER_SIZE = 4;
// A NUL has to fit behind it.
constexpr int MAX_FRAME_PAYLOAD = MAX_TEXT - FRAME_HEADER_SIZE - 1;

std::string_view unread_text(const interactive_t* connection) {
    return {connection->text + connection->text_start, connection->text + connection->text_end};
}

std::string_view up_to_nul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

void append_text(interactive_t* connection, std::string_view bytes) {
    bytes.copy(connection->text + connection->text_end, bytes.size());
    connection->text_end += static_cast<int>(bytes.size());
}

void move_unread_to_front(interactive_t* connection) {
    const std::string_view unread = unread_text(connection);
    std::memmove(connection->text, unread.data(), unread.size());
    connection->text_end -= std::exchange(connection->text_start, 0);
}

// Moves the unread bytes to the front if that is needed, and gives up the line if it is no help.
int make_room_for_line(interactive_t* connection, int least) {
    if (MAX_TEXT - connection->text_end < least) move_unread_to_front(connection);
    if (MAX_TEXT - connection->text_end < least) {
        connection->text_end = 0;
        connection->iflags |= I_SKIP_LINE;
    }
    return MAX_TEXT - connection->text_end;
}

// Telnet ports.

// Its position among the unread bytes.
std::optional<size_t> find_line_end(const interactive_t* connection) {
    const std::string_view unread = unread_text(connection);
    const auto end = std::ranges::find_if(unread, [](char c) { return c == '\r' || c == '\n'; });
    if (end == unread.end()) return std::nullopt;
    return end - unread.begin();
}

std::string_view take_line(interactive_t* connection, size_t length) {
    const std::string_view unread = unread_text(connection);
    connection->line_end_partner = unread[length] == '\r' ? '\n' : '\r';
    connection->text_start += static_cast<int>(length) + 1;
    return unread.substr(0, length);
}

// The second half of a CR LF or LF CR may come in a later read. NULs between lines mean nothing.
void skip_line_filler(interactive_t* connection) {
    while (connection->text_start < connection->text_end) {
        const char next = connection->text[connection->text_start];
        if (next != std::exchange(connection->line_end_partner, '\0') && next != '\0') return;
        ++connection->text_start;
    }
    connection->text_start = connection->text_end = 0;
}

// Drops what can be no part of a command. True when bytes remain.
bool clean_buf(interactive_t* connection) {
    skip_line_filler(connection);
    if (connection->iflags & I_SKIP_LINE) {
        if (const auto end = find_line_end(connection)) {
            take_line(connection, *end);
            connection->iflags &= ~I_SKIP_LINE;
            skip_line_filler(connection);
        }
    }
    return connection->text_start < connection->text_end;
}

bool cmd_in_buf(interactive_t* connection) {
    if (!clean_buf(connection)) return false;
    return (connection->iflags & I_SINGLE_CHAR) || find_line_end(connection);
}

std::string_view take_character(interactive_t* connection) {
    const std::string_view key = unread_text(connection).substr(0, 1);
    ++connection->text_start;
    return key[0] == telnet::BACKSPACE || key[0] == telnet::DELETE ? "" : key;
}

// The other ports.

void deliver(const interactive_t* connection, svalue_t input) {
    push_refed(input);
    apply("process_input", connection->ob, 1, ORIGIN_DRIVER);
}

void handle_ascii(interactive_t* connection, std::string_view bytes) {
    append_text(connection, bytes);
    for (const int slot = connection->slot; slot_in_use(slot);) {
        const std::string_view unread = unread_text(connection);
        const size_t end = unread.find('\n');
        if (end == unread.npos) {
            if (unread.empty()) connection->text_start = connection->text_end = 0;
            return;
        }
        connection->text_start += static_cast<int>(end) + 1;
        if (connection->iflags & I_SKIP_LINE) {
            connection->iflags &= ~I_SKIP_LINE;
            continue;
        }
        std::string_view line = unread.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        deliver(connection, malloced_string_cell(int_string_copy(up_to_nul(line), "ascii line")));
    }
}

int payload_size(const interactive_t* connection) {
    return static_cast<int32_t>(load_be32(connection->text));
}

// Of the header, and once that is whole, of the payload.
int missing_from_frame(const interactive_t* connection) {
    const bool has_header = connection->text_end >= FRAME_HEADER_SIZE;
    return FRAME_HEADER_SIZE + (has_header ? payload_size(connection) : 0) - connection->text_end;
}

void handle_mud(interactive_t* connection, std::string_view bytes) {
    append_text(connection, bytes);
    if (connection->text_end < FRAME_HEADER_SIZE) return;
    if (payload_size(connection) <= 0 || payload_size(connection) > MAX_FRAME_PAYLOAD) {
        remove_interactive(connection->ob, false);
    } else if (missing_from_frame(connection) == 0) {
        connection->text[std::exchange(connection->text_end, 0)] = '\0';
        deliver(connection, restore_message(connection->text + FRAME_HEADER_SIZE));
    }
}

void handle_by_kind(interactive_t* connection, std::string_view bytes) {
    switch (connection->connection_type) {
        case PORT_BINARY: deliver(connection, buffer_cell(new_buffer_from(bytes))); break;
        case PORT_ASCII: handle_ascii(connection, bytes); break;
        case PORT_MUD: handle_mud(connection, bytes); break;
        default: copy_chars(connection, bytes); break;
    }
}

void handle_failed_read(interactive_t* connection, ssize_t result) {
    if (result < 0 && must_try_later()) {
        trace(DEBUG_CONNECTIONS, "get_user_data: read on fd %d: Operation would block.\n",
              connection->fd);
        return;
    }
    if (result == 0 && (connection->iflags & I_CLOSING)) {
        debug_message("get_user_data: tried to read from closing fd.\n");
    }
    if (result < 0) {
        const int cause = errno;
        debug_message("get_user_data: read on fd %d\n", connection->fd);
        errno = cause;
        debug_perror("get_user_data: read");
    }
    connection->iflags |= I_NET_DEAD;
    remove_interactive(connection->ob, false);
}

}  // namespace

int make_room_for_input(interactive_t* connection) {
    switch (connection->connection_type) {
        case PORT_BINARY: return std::clamp(max_buffer_size, 1, MAX_TEXT);
        // Only the start of a line is left, so the whole buffer is there for the rest of it.
        case PORT_ASCII: move_unread_to_front(connection); return make_room_for_line(connection, 1);
        case PORT_MUD: return missing_from_frame(connection);
        default: return make_room_for_line(connection, MIN_TELNET_ROOM);
    }
}

void handle_input(interactive_t* connection, std::string_view bytes) {
    const int slot = connection->slot;
    run_guarded([&] {
        save_command_giver(nullptr);
        handle_by_kind(connection, bytes);
        restore_command_giver();
    });
    if (!slot_in_use(slot)) return;
    // However many replies the bytes asked for, they cost one send.
    if (users_with_new_output.contains(slot)) flush_message(connection);
    if (connection->connection_type == PORT_TELNET) {
        set_command_waiting(connection, cmd_in_buf(connection));
    }
}

void get_user_data(interactive_t* connection) {
    const int room = make_room_for_input(connection);
    if (tracing(DEBUG_CONNECTIONS)) {
        trace(DEBUG_CONNECTIONS, "get_user_data: read on fd %d\n", connection->fd);
    }
    char bytes[MAX_TEXT];
    const ssize_t count = recv(connection->fd, bytes, room, 0);
    if (count <= 0) {
        handle_failed_read(connection, count);
        return;
    }
    inet_traffic.count_read(count);
    external_port[connection->external_port].traffic.count_read(count);
    handle_input(connection, {bytes, static_cast<size_t>(count)});
}

void set_command_waiting(interactive_t* connection, bool waiting) {
    if (waiting) {
        connection->iflags |= I_CMD_IN_BUF;
        users_with_command.insert(connection->slot);
    } else {
        connection->iflags &= ~I_CMD_IN_BUF;
        users_with_command.erase(connection->slot);
    }
}

std::optional<std::string_view> first_cmd_in_buf(interactive_t* connection) {
    std::optional<std::string_view> command;
    // The mode may have changed since the bytes were found to be a command.
    if (cmd_in_buf(connection)) {
        command = connection->iflags & I_SINGLE_CHAR
                      ? take_character(connection)
                      : up_to_nul(take_line(connection, *find_line_end(connection)));
    }
    set_command_waiting(connection, cmd_in_buf(connection));
    return command;
}

}  // namespace varlo
