/*
 * Holds one TCP link to the address server, sends requests over it and splits what arrives into
 * lines. init_addr_server() opens the link, and send_lookup() refuses work until the connection is
 * complete. watch_address_server() enters the descriptor in the masks before the driver waits;
 * serve_address_server() then completes a connection, reads, or sends what is left. Finished lines
 * go to handle_lookup_reply(), whose callbacks may use or close the link again. All of its state
 * is in server, which close_link() resets as a whole.
 */
#include "network/address_link.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "base/bytes.h"
#include "base/log.h"
#include "base/text.h"
#include "network/address_client.h"
#include "network/descriptors.h"

namespace varlo {
namespace {

constexpr uint32_t REQUEST_MARK = 2;
constexpr uint32_t WANT_NAME = 0;
constexpr uint32_t WANT_ADDRESS = 1;
constexpr size_t WORD_SIZE = 4;
constexpr size_t HEADER_SIZE = 3 * WORD_SIZE;

constexpr size_t MAX_HOST_NAME = 255;
// Room for the echoed text, one blank and a host name. The line end is not stored.
constexpr size_t MAX_REPLY_LENGTH = MAX_LOOKUP_LENGTH + 1 + MAX_HOST_NAME;

// An fd of -1 means that there is no link. While connecting is true the socket exists but must not
// be used for requests.
struct link_t {
    int fd = -1;
    bool connecting = false;

    // The last request, of which the socket may have taken only the front.
    char request[HEADER_SIZE + MAX_LOOKUP_LENGTH + 1] = {};
    size_t request_size = 0;
    // Never above request_size; when the two are equal, nothing is waiting.
    size_t request_sent = 0;

    // The line that is arriving. Its length goes on counting when it is too long to be kept.
    char reply[MAX_REPLY_LENGTH + 1] = {};
    size_t reply_length = 0;
};

link_t server;

const char* server_host = nullptr;
int server_port = 0;
// Kept, so that a later attempt need not wait for a name server.
std::optional<in_addr_t> server_address;

void close_link() {
    close_descriptor(server.fd);
    // Also drops a half-sent request and a half-read line, which would otherwise run into the data
    // of the next connection.
    server = {};
}

// A dotted address is converted directly. Other names go through gethostbyname(), which may block.
// Both ways give the address in network byte order.
std::optional<in_addr_t> find_host(const char* host) {
    if (is_digit(host[0]) && inet_addr(host) != INADDR_NONE) return inet_addr(host);
    const hostent* entry = gethostbyname(host);
    if (!entry) return std::nullopt;
    in_addr_t address;
    std::memcpy(&address, entry->h_addr_list[0], sizeof address);
    return address;
}

bool open_socket() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) debug_perror("init_addr_server: socket");
    if (fd < 0 || !keep_if_watchable(fd, "init_addr_server")) return false;
    server.fd = fd;
    if (allow_address_reuse(fd)) return true;
    debug_perror("init_addr_server: setsockopt");
    close_link();
    return false;
}

bool stop_blocking() {
    if (set_socket_nonblocking(server.fd)) return true;
    debug_perror("init_addr_server: set_socket_nonblocking 1");
    close_link();
    return false;
}

// failure is an errno value, or 0.
void finish_connecting(int failure) {
    server.connecting = false;
    if (failure == 0) {
        debug_message("Connected to address server on %s port %d\n", server_host, server_port);
        // A socket that was allowed to wait for its connection is still blocking here, and later
        // reads and writes must not hold up the driver.
        stop_blocking();
        return;
    }
    if (failure == ECONNREFUSED) {
        debug_message("Connection to address server (%s %d) refused.\n", server_host, server_port);
    } else {
        // The failure may have come from getsockopt() as a value, without being in errno.
        errno = failure;
        debug_perror("init_addr_server: connect");
    }
    close_link();
}

// A socket becomes writable when connecting has ended, whether it succeeded or not. SO_ERROR tells
// the two apart, with 0 for success.
int outcome_of_connecting() {
    int failure = 0;
    socklen_t size = sizeof failure;
    return getsockopt(server.fd, SOL_SOCKET, SO_ERROR, &failure, &size) < 0 ? errno : failure;
}

bool has_unsent_bytes() {
    return server.request_sent < server.request_size;
}

// True also when the socket took only a part: if it takes 12 of 30 bytes, the other 18 wait until
// it is writable again. Any error gives false, even one that only means that the socket is full.
bool send_unsent_bytes() {
    const ssize_t sent = send(server.fd, server.request + server.request_sent,
                              server.request_size - server.request_sent, 0);
    if (sent >= 0) {
        server.request_sent += sent;
    } else if (errno == EBADF) {
        debug_message("Address server has closed connection.\n");
        close_link();
    } else {
        debug_perror("query_addr_name: write");
    }
    return sent >= 0;
}

// The text may have at most MAX_LOOKUP_LENGTH bytes, for which the array has room besides the
// header and the NUL; this is not tested here.
void build_request(std::string_view text) {
    const bool is_address = !text.empty() && is_digit(text[0]);
    store_be32(server.request, REQUEST_MARK);
    // Counts the third word, the text and its NUL. A text of 9 bytes gives 14 here and a request
    // of 22 bytes in all.
    store_be32(server.request + WORD_SIZE, WORD_SIZE + text.size() + 1);
    store_be32(server.request + 2 * WORD_SIZE, is_address ? WANT_NAME : WANT_ADDRESS);
    *std::copy(text.begin(), text.end(), server.request + HEADER_SIZE) = '\0';
    server.request_size = HEADER_SIZE + text.size() + 1;
    server.request_sent = 0;
}

void finish_reply() {
    // Reset before the callbacks run, so that the next line starts at the front whatever they do.
    const size_t length = std::exchange(server.reply_length, 0);
    // A line that is too long is dropped whole, as a cut host name would pass for a real one.
    if (length > MAX_REPLY_LENGTH) return;
    // The callbacks may use the link, so they get a copy.
    char line[MAX_REPLY_LENGTH + 1];
    *std::copy_n(server.reply, length, line) = '\0';
    char* blank = std::strchr(line, ' ');
    if (!blank) return;
    *blank = '\0';
    handle_lookup_reply(line, blank + 1);
}

void take_reply_byte(char byte) {
    if (byte == '\n') {
        finish_reply();
    } else if (server.reply_length <= MAX_REPLY_LENGTH) {
        // The length stops at MAX_REPLY_LENGTH + 1, which marks the line as too long. The last
        // byte stored is at index MAX_REPLY_LENGTH, the end of the array.
        server.reply[server.reply_length++] = byte;
    }
}

// Only a read that would block leaves the link open. A result of 0 means that the server has
// closed its end, and that closes the link here just as an error does.
void handle_failed_read(ssize_t result) {
    if (result < 0 && must_try_later()) {
        trace(DEBUG_CONNECTIONS, "hname_handler: read on fd %d: Operation would block.\n",
              server.fd);
        return;
    }
    if (result < 0) {
        // Logging the first message may change errno, which the second one needs.
        const int cause = errno;
        debug_message("hname_handler: read on fd %d\n", server.fd);
        errno = cause;
        debug_perror("hname_handler: read");
    }
    debug_message("hname_handler: closing address server connection.\n");
    close_link();
}

void hname_handler() {
    char bytes[MAX_REPLY_LENGTH + 1];
    const ssize_t count = recv(server.fd, bytes, sizeof bytes, 0);
    if (count <= 0) {
        handle_failed_read(count);
        return;
    }
    trace(DEBUG_CONNECTIONS, "hname_handler: address server replies: %.*s", static_cast<int>(count),
          bytes);
    // One read may bring several lines or a part of one. A callback may close the link between two
    // bytes, and the remaining bytes then belong to a connection that is gone.
    for (ssize_t i = 0; i < count && server.fd >= 0; ++i) take_reply_byte(bytes[i]);
}

}  // namespace

void init_addr_server(const char* host, int port, bool may_wait) {
    if (server.fd >= 0 || !host || !*host) return;
    // Only the pointer is kept, and later messages print it, so the caller's text must stay in
    // place.
    server_host = host;
    server_port = port;
    if (!server_address) server_address = find_host(host);
    if (!server_address) {
        debug_perror("init_addr_server: gethostbyname");
        return;
    }
    // Without leave to wait, the socket stops blocking before connect(), which then normally
    // reports EINPROGRESS. The outcome is collected later by serve_address_server().
    if (!open_socket() || (!may_wait && !stop_blocking())) return;

    sockaddr_in address = socket_address(*server_address, port);
    const int failure = connect(server.fd, as_sockaddr(&address), sizeof address) < 0 ? errno : 0;
    if (failure == EINPROGRESS) {
        server.connecting = true;
    } else {
        finish_connecting(failure);
    }
}

bool send_lookup(std::string_view text, const char* asker) {
    if (server.fd < 0 || server.connecting) return false;
    // Half a request would make the server misread all that follow.
    if (has_unsent_bytes() && (!send_unsent_bytes() || has_unsent_bytes())) return false;
    // There is one request buffer, so it may be overwritten only now that the previous request has
    // gone out completely.
    build_request(text);
    trace(DEBUG_CONNECTIONS, "%s: sent address server %s\n", asker, server.request + HEADER_SIZE);
    if (send_unsent_bytes()) return true;
    // The caller is told that nothing was asked, so the request must not go out later with the
    // unsent bytes.
    server.request_size = 0;
    return false;
}

void watch_address_server() {
    if (server.fd < 0) return;
    if (!server.connecting) watch(server.fd, &readmask);
    // An idle socket is nearly always writable. Watching it for writing without need would end
    // each wait of the driver at once.
    if (server.connecting || has_unsent_bytes()) watch(server.fd, &writemask);
}

void serve_address_server() {
    if (is_ready(server.fd, &readmask)) {
        trace(DEBUG_CONNECTIONS, "process_io: IP_DAEMON\n");
        hname_handler();
    }
    if (!is_ready(server.fd, &writemask)) return;
    if (server.connecting) {
        finish_connecting(outcome_of_connecting());
    } else if (has_unsent_bytes()) {
        send_unsent_bytes();
    }
}

}  // namespace varlo
