// LPC sockets as a peer outside the driver sees them.
#include <netinet/in.h>
#include <sys/socket.h>

#include <random>

#include "process/player_game.h"

namespace {

class SocketBytes : public PlayerGame {
protected:
    // Socket 0 listens, and socket 1 is the first connection. Events are shown on the console.
    void listen_in_mode(int mode) {
        game.write("server.c", R"(
            function show;
            void on_read(int socket, mixed data) {
                evaluate(show, socket, undefinedp(data) ? "undefined" : data);
            }
            void on_close(int socket) { evaluate(show, socket, "closed"); }
            void on_connection(int socket) { evaluate(show, socket_accept(socket, "on_read", "")); }
            int put(mixed message) { return socket_write(1, message); }
            void serve(int mode, int port, function on_event) {
                show = on_event;
                socket_bind(socket_create(mode, "on_read", "on_close"), port);
                socket_listen(0, "on_connection");
            }
        )");
        start();
        ask("\"/server\"->serve(" + std::to_string(mode) + ", " + std::to_string(port) + ", SHOW)");
    }

    const int port = free_port();
};

TEST_F(SocketBytes, Streams) {
    listen_in_mode(1);
    Client peer(port);
    EXPECT_RECEIVES(*console, "[1]");
    ask(R"(map(({ "a\n", ({ 258, -1, 1.0, "x", ({}) }), allocate_buffer(1) }), (: "/server"->put($1) :)))");
    EXPECT_RECEIVES(peer, "a\n" + big_endian(258) + big_endian(-1) + big_endian(0x3f800000) +
                              std::string(9, '\0'));
    peer.send(bytes({'a', 0, 'b'}));
    peer.close();
    EXPECT_RECEIVES(*console, "[1|a][1|closed]");
}

TEST_F(SocketBytes, MudMessages) {
    game.settings["maximum array size"] = "20";
    listen_in_mode(0);
    const auto frame = [](const std::string& text) {
        return big_endian(static_cast<int>(text.size()) + 1) + text + '\0';
    };
    {
        Client peer(port);
        EXPECT_RECEIVES(*console, "[1]");
        ask(R"("/server"->put(({ 1, "a" })))");
        EXPECT_RECEIVES(peer, frame(R"(({1,"a",}))"));

        const std::string message = frame("({1,2,})");
        send_byte_by_byte(peer, message.substr(0, message.size() - 1));
        std::string too_wide = "({({1,}),({", too_deep;
        for (int i = 0; i < 2000; ++i) too_wide += "1,", too_deep += "({";
        peer.send('\0' + frame(too_wide + "}),})") + frame(too_deep) + frame("7") + big_endian(9));
        EXPECT_RECEIVES(*console, "[1|({1,2,})][1|undefined][1|undefined][1|7]");
        EXPECT_EQ(ask("check_memory()"), "Performing memory tests ...\r\n");
    }
    EXPECT_RECEIVES(*console, "[1|closed]");
    for (const int length : {0, -1, 10001}) {
        Client peer(port);
        peer.send(big_endian(length));
        EXPECT_RECEIVES(*console, "[1][1|closed]") << length;
    }
}

TEST_F(SocketBytes, DatagramStringsEndInANul) {
    start();
    Reader peer(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(peer.fd(), reinterpret_cast<sockaddr*>(&address), size), 0);
    getsockname(peer.fd(), reinterpret_cast<sockaddr*>(&address), &size);
    ask("socket_write(socket_create(2, SHOW), \"hi\", \"127.0.0.1 " +
        std::to_string(ntohs(address.sin_port)) + "\")");
    EXPECT_RECEIVES(peer, bytes({'h', 'i', 0}));
}

// Frames of value text cut and changed anywhere reach the owner as values or as undefined, and
// leave nothing behind.
TEST_F(SocketBytes, NoiseOnAMudSocketHarmsNobody) {
    listen_in_mode(0);
    const std::string alphabet = "({[/:,\"\\-.e+1x})]/";
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        std::string noise;
        for (int piece = 0; piece < 50; ++piece) {
            std::string text(1 + random() % 80, ' ');
            for (char& byte : text) byte = alphabet[random() % alphabet.size()];
            noise += big_endian(static_cast<int>(text.size())) + text;
        }
        Client peer(port);
        EXPECT_RECEIVES(*console, "[1]");
        for (size_t at = 0, size = 0; at < noise.size(); at += size) {
            size = 1 + random() % 100;
            peer.send(noise.substr(at, size));
        }
        peer.close();
        console->read_until("|closed]");
    }
    EXPECT_EQ(ask("check_memory()"), "Performing memory tests ...\r\n");
}

}  // namespace
