// varlo-address-server PORT: looks up host names and addresses for drivers on this machine, so that
// they never wait for a name server. It listens on loopback only, since anybody may ask it.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <thread>

#include "resolver.h"

namespace address_server {
namespace {

// A client that has asked this much, or left this much unread, is not read until it has less.
constexpr int MAX_OPEN_LOOKUPS = 4096;
constexpr size_t MAX_UNSENT_BYTES = 1 << 20;
// After accept() has found no descriptor, the listener stays readable.
constexpr std::chrono::milliseconds PAUSE_WITHOUT_DESCRIPTORS{100};

// One connection. Reading, sending and handing out replies only change its state; its descriptor
// is closed in drop_finished_clients(), together with the removal of its entry.
struct Client {
    int fd = -1;
    RequestReader requests;
    std::string unsent;
    // Raised for each request given to the resolver and lowered for each reply that comes back.
    int open_lookups = 0;
    bool has_said_all = false;
    bool failed = false;

    // Input is not watched after the client has said all, because a socket at its end stays
    // readable and poll() would return at once, over and over. Output is watched only while
    // something is unsent, since an idle socket is nearly always writable.
    short events() const {
        const bool may_ask =
            !has_said_all && open_lookups < MAX_OPEN_LOOKUPS && unsent.size() < MAX_UNSENT_BYTES;
        return static_cast<short>((may_ask ? POLLIN : 0) | (unsent.empty() ? 0 : POLLOUT));
    }
    // A client may close its sending side and still wait for answers, so it is kept until its last
    // lookup is back and its last byte is sent.
    bool is_finished() const {
        return failed || requests.broken() || (has_said_all && open_lookups == 0 && unsent.empty());
    }
};

int checked(int result, const char* call) {
    if (result < 0) throw std::system_error(errno, std::generic_category(), call);
    return result;
}

// Neither case is a failure of the connection: the socket was not ready, or a signal came in
// between. It must be called before anything else can change errno.
bool must_try_later() {
    return errno == EWOULDBLOCK || errno == EINTR;
}

int listen_on_loopback(uint16_t port) {
    const int fd = checked(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0), "socket");
    const int on = 1;
    // Allows a restarted server to bind the port while old connections on it are still in their
    // waiting time.
    checked(setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on), "setsockopt");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    checked(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), "bind");
    checked(listen(fd, SOMAXCONN), "listen");
    return fd;
}

class Server {
public:
    explicit Server(uint16_t port) : listener_(listen_on_loopback(port)) {}

    [[noreturn]] void run() {
        for (;;) {
            const std::vector<pollfd> ready = wait();
            auto state = ready.begin();
            // Results belong to clients by position alone, so clients_ must not change between
            // wait() and the end of this loop. That is why dropping and accepting come later.
            // Afterwards, state points at the listener's entry.
            for (auto& [id, client] : clients_) serve(id, client, state++->revents);
            // Replies come before the clean-up: each one lowers open_lookups but also fills
            // unsent, so a client that was waiting for its last answer is not dropped before it is
            // sent.
            hand_out_replies();
            drop_finished_clients();
            if (state->revents) accept_client();
        }
    }

private:
    // The clients in their order, and then the listener.
    std::vector<pollfd> wait() {
        std::vector<pollfd> watched;
        for (const auto& [id, client] : clients_)
            watched.push_back({client.fd, client.events(), 0});
        watched.push_back({listener_, POLLIN, 0});
        // Its result is not looked at. It is there to end the poll() when the resolver has
        // something to hand out.
        watched.push_back({resolver_.wake_fd(), POLLIN, 0});
        // The result of poll() is not needed: if a signal interrupts it, each revents is still 0
        // and the round does nothing for the sockets.
        poll(watched.data(), watched.size(), resolver_.milliseconds_to_wait());
        return watched;
    }

    void accept_client() {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
        if (fd >= 0) {
            // Ids count upwards and are not taken from the descriptor, which the system uses
            // again. So a late reply cannot reach a newer client.
            clients_[next_id_++].fd = fd;
        } else if (errno == EMFILE || errno == ENFILE) {
            std::this_thread::sleep_for(PAUSE_WITHOUT_DESCRIPTORS);
        }
    }

    void serve(ClientId id, Client& client, short events) {
        if (events & (POLLERR | POLLHUP)) client.failed = true;
        if (events & POLLIN) read_requests(id, client);
        if (events & POLLOUT) send_replies(client);
    }

    void read_requests(ClientId id, Client& client) {
        char bytes[4096];
        // One read of at most 4096 bytes per round keeps a busy client from holding up the others;
        // poll() reports what is left. The limits are checked in events(), so the requests of a
        // single read can go somewhat past them.
        const ssize_t count = recv(client.fd, bytes, sizeof bytes, 0);
        // An end of input is not a failure, since answers may still be owed.
        if (count == 0) client.has_said_all = true;
        if (count < 0 && !must_try_later()) client.failed = true;
        if (count <= 0) return;
        client.requests.add({bytes, static_cast<size_t>(count)});
        while (auto request = client.requests.next()) {
            ++client.open_lookups;
            resolver_.ask(id, std::move(*request));
        }
    }

    static void send_replies(Client& client) {
        const ssize_t sent = send(client.fd, client.unsent.data(), client.unsent.size(), 0);
        if (sent >= 0) {
            // The socket may take only part of the text. The rest stays in front and goes out when
            // poll() next reports room.
            client.unsent.erase(0, sent);
        } else if (!must_try_later()) {
            client.failed = true;
        }
    }

    void hand_out_replies() {
        for (const Reply& reply : resolver_.take_replies()) {
            const auto asker = clients_.find(reply.client);
            // The client may have been dropped while its lookup was running.
            if (asker == clients_.end()) continue;
            asker->second.unsent += reply.line;
            --asker->second.open_lookups;
        }
    }

    void drop_finished_clients() {
        std::erase_if(clients_, [](const auto& entry) {
            if (!entry.second.is_finished()) return false;
            // Closing and removing go together, since the system may give the same descriptor
            // number to the next connection.
            close(entry.second.fd);
            return true;
        });
    }

    const int listener_;
    Resolver resolver_;
    std::map<ClientId, Client> clients_;
    ClientId next_id_ = 0;
};

// The whole text must be a number from 1 to 65535. "80x" leaves an end that is not the end of the
// text, "65536" does not fit the type, and "" and "-1" are not numbers here.
std::optional<uint16_t> parse_port(std::string_view text) {
    uint16_t port = 0;
    const auto [end, failure] = std::from_chars(text.begin(), text.end(), port);
    if (failure != std::errc{} || end != text.end() || port == 0) return std::nullopt;
    return port;
}

}  // namespace
}  // namespace address_server

int main(int argc, char** argv) {
    const auto port = argc == 2 ? address_server::parse_port(argv[1]) : std::nullopt;
    if (!port) {
        std::cerr << "Usage: varlo-address-server PORT\n";
        return 2;
    }
    // Sending to a client that has gone would otherwise end the process. With the signal ignored,
    // send() fails and only that client is dropped.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Being static, the server is not destroyed when an exception leaves this block, and
        // std::_Exit() below skips static destructors as well. An error in the constructor, such
        // as a port in use, is reported by the same handler.
        static address_server::Server server{*port};
        std::cerr << "Answering on 127.0.0.1 port " << *port << ".\n";
        server.run();
    } catch (const std::exception& failure) {
        std::cerr << "varlo-address-server: " << failure.what() << '\n';
        // The workers may be in the middle of lookups, so no destructor is to run.
        std::_Exit(1);
    }
}
