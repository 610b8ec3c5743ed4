/*
 * Reads from and writes to a pipe or a loopback connection with a limit on each wait for input.
 * read_more() appends what arrives to received_, and the public read functions call it until
 * enough lies beyond the mark taken_. take() then moves the mark and returns the piece. Taken
 * input stays in received_ until the next attach(), so exceptions can quote all of it.
 */
#include "support/client.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

constexpr std::chrono::milliseconds TIME_LIMIT{60'000};

sockaddr_in loopback(int port) {
    return {AF_INET, htons(static_cast<uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
}

int new_socket() {
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

void switch_on(int fd, int level, int option) {
    const int on = 1;
    setsockopt(fd, level, option, &on, sizeof on);
}

// Each try needs a new socket, because the state of one whose connect() failed is unspecified. The
// caller owns the descriptor that is returned.
int connect_to(int port) {
    const auto deadline = std::chrono::steady_clock::now() + TIME_LIMIT;
    const sockaddr_in address = loopback(port);
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = new_socket();
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            switch_on(fd, IPPROTO_TCP, TCP_NODELAY);
            return fd;
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("Nothing listens on port " + std::to_string(port));
}

}  // namespace

// The search starts again from taken_ after each read, so a text split between two reads is still
// found. With taken_ at 10 and five letters found at 14, 14 + 5 - 10 = 9 characters are taken.
std::string Reader::read_until(std::string_view text) {
    size_t found = 0;
    while ((found = received_.find(text, taken_)) == std::string::npos) {
        if (!read_more(text)) {
            throw std::runtime_error("The input ended without \"" + std::string(text) + "\":\n" +
                                     received_);
        }
    }
    return take(found + text.size() - taken_);
}

std::string Reader::read_exactly(size_t count) {
    while (received_.size() - taken_ < count) {
        if (!read_more("more bytes"))
            throw std::runtime_error("The input ended early:\n" + received_);
    }
    return take(count);
}

std::string Reader::read_to_end() {
    while (read_more("the end")) continue;
    return take(received_.size() - taken_);
}

void Reader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void Reader::attach(int fd) {
    close();
    fd_ = fd;
    received_.clear();
    taken_ = 0;
}

// The time limit is for one wait, so steady input can make a whole read last longer. A hang-up
// also wakes poll(), and read() then reports the end.
bool Reader::read_more(std::string_view waiting_for) {
    pollfd readable{fd_, POLLIN, 0};
    if (poll(&readable, 1, TIME_LIMIT.count()) != 1) {
        throw std::runtime_error("Waited in vain for \"" + std::string(waiting_for) +
                                 "\" after:\n" + received_);
    }
    char bytes[65536];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count > 0) received_.append(bytes, count);
    return count > 0;
}

std::string Reader::take(size_t count) {
    taken_ += count;
    return received_.substr(taken_ - count, count);
}

Client::Client(int port) : Reader(connect_to(port)) {}

void Client::send(std::string_view bytes) {
    // send() may accept only a part, so the rest is tried again. MSG_NOSIGNAL turns a closed
    // connection into an exception here instead of a SIGPIPE that ends the test program.
    while (!bytes.empty()) {
        const ssize_t count = ::send(fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count < 0) throw std::runtime_error("The connection is closed, after:\n" + received());
        bytes.remove_prefix(count);
    }
}

// The socket stays bound and never listens. That keeps the system from handing the port out again,
// and a server that sets SO_REUSEADDR can still have it.
int free_port() {
    const int fd = new_socket();
    // Port 0 lets the system choose, and getsockname() then tells what it chose.
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("There is no free port");
    }
    switch_on(fd, SOL_SOCKET, SO_REUSEADDR);
    return ntohs(address.sin_port);
}
