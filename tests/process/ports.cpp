// Listening ports, the kinds that are not telnet, and more connections than there is room for.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <random>
#include <thread>

#include "process/player_game.h"

namespace {

using Ports = PlayerGame;
using testing::HasSubstr;

std::string frame(const std::string& text) {
    return big_endian(static_cast<int>(text.size())) + text;
}

void limit_descriptors(rlim_t count) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min(count, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

void pass_socket_on_fd6(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}, {}};
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(126);
    dup2(fd, 6);
}

TEST_F(Ports, BinaryPortsChangeNothing) {
    const int port = add_port("binary");
    start();
    Player peer(port, "Hello.\n");
    peer.send(bytes({255, 0, '\n', 254}));
    EXPECT_RECEIVES(peer, "[buffer|4|255|254]");
    ask(R"(x = allocate_buffer(3), x[0] = 255, x[2] = 10, USER(1)->send(x))");
    EXPECT_RECEIVES(peer, bytes({255, 0, '\n'}));
}

TEST_F(Ports, AsciiPortsGiveLines) {
    const int port = add_port("ascii");
    start();
    Player peer(port, "Hello.\r\n");
    const std::string lines = "\na\r\nb\rc\n\xff\n";
    peer.send(lines);
    send_byte_by_byte(peer, lines);
    EXPECT_RECEIVES(peer, "[][a][b\rc][\xff][][a][b\rc][\xff]");

    std::string sent, expected;
    for (const int length : {1500, 1500, 2047, 2048, 7, 9000, 700, 700, 700}) {
        sent += std::string(length, 'x') + "\n";
        if (length < 2048) expected += "[" + std::string(length, 'x') + "]";
    }
    peer.send(sent);
    EXPECT_RECEIVES(peer, expected);
}

TEST_F(Ports, LinesOfOneReadFollowTheConnection) {
    const int port = add_port("ascii");
    start();
    Player moved(port, "Hello.\r\n"), closed(port, "Hello.\r\n");
    ask(R"(x = USER(1), x->on("input", (: exec(new("/user"), x) :)))");
    ask(R"(x = USER(2), x->on("input", (: destruct(x) :)))");
    moved.send("a\nb\n");
    EXPECT_RECEIVES(moved, "[b]");
    closed.send("a\nb\n");
    EXPECT_EQ(closed.read_to_end(), "");
}

TEST_F(Ports, MudPortsGiveValues) {
    const int port = add_port("MUD");
    game.settings["maximum array size"] = "100";
    start();
    Player peer(port, "Hello.\r\n");
    send_byte_by_byte(peer, frame(R"(({1,"a",}))"));
    EXPECT_RECEIVES(peer, R"([({1,"a",})])");

    std::string too_wide = "({({1,}),({", too_deep;
    for (int i = 0; i < 200; ++i) too_wide += "1,", too_deep += "({";
    const std::string longest(2041, 'x');
    peer.send(frame("({1x({2,3,})") + frame(too_wide + "}),})") + frame(too_deep) +
              frame('"' + longest + '"') + frame("7"));
    EXPECT_RECEIVES(peer, "[undefined][undefined][undefined][" + longest + "][7]");

    for (const int length : {2044, 0, -1, INT32_MIN, INT32_MAX}) {
        Player broken(port, "Hello.\r\n");
        broken.send(big_endian(length));
        EXPECT_EQ(broken.read_to_end(), "") << length;
    }
}

TEST_F(Ports, NoiseHarmsNobody) {
    const int ports[] = {game.port, add_port("binary"), add_port("ascii"), add_port("MUD")};
    start();
    const std::string alphabet =
        bytes({255, 255, 255, 250,  240,  251, 253, 34,  24,  31,  3,   1,
               0,   0,   8,   '\r', '\n', '!', '(', '{', '"', ',', 'a', ' '});
    std::mt19937 random(1);
    for (const int port : ports) {
        std::string noise;
        for (int piece = 0; piece < 400; ++piece) {
            std::string text(1 + random() % 100, ' ');
            for (char& byte : text) byte = alphabet[random() % alphabet.size()];
            noise += frame(text);
        }
        Client peer(port);
        peer.send(noise);
        shutdown(peer.fd(), SHUT_WR);
        peer.read_to_end();
    }
    EXPECT_EQ(ask("sizeof(users())"), "1");
}

// Peers that send and send until they are told to stop.
class Floods {
public:
    void start(int fd) {
        threads_.emplace_back([this, fd] {
            const std::string chunk(4096, 'x');
            while (!stop_ && send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) continue;
        });
    }
    ~Floods() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> stop_ = false;
    std::deque<std::thread> threads_;
};

// An error in process_input ends only the step of its own connection: while peers go on causing
// it, the others are read and their commands run.
TEST_F(Ports, AnErrorInProcessInputHoldsUpNobody) {
    const int port = add_port("binary");
    start();
    // The console hears of each error. The log would fill the pipe that nobody reads meanwhile.
    ask(R"(master()->on_apply("error_handler", (: ME->show("error"), 0 :)))");
    std::deque<Player> peers;
    Floods floods;
    for (int i = 1; i <= 4; ++i) {
        floods.start(peers.emplace_back(port, "Hello.\n").fd());
        ask("USER(" + std::to_string(i) + R"()->on("input", (: error("Bad input.\n") :)))");
    }
    console->read_until("[error]");
    EXPECT_EQ(ask("1 + 1"), "2");
}

// What the driver says itself of an evaluation that ran too long goes out at once, with CR LF
// ending each line on a binary port as on a telnet one.
TEST_F(Ports, ReportsOfExhaustionEndLinesWithCrLfOnEveryKind) {
    game.write("spin.c", "void spin() { int i; while (1) i++; }\n");
    game.write("user.c", game.read("user.c") + R"(
void overwork() { enable_commands(); "/spin"->spin(); }
void beat() { set_heart_beat(1); }
void heart_beat() { "/spin"->spin(); }
)");
    const int binary = add_port("binary");
    start({"-N"});
    const std::string located =
        "Too long evaluation. Execution aborted.\r\n"
        "program: /spin.c, object: /spin, file: /spin.c:1\r\n";
    const std::string stopped = "Varlo driver tells you: You have no heart beat!\r\n";

    const struct {
        int port;
        std::string greeting;
        bool in_heart_beat;
    } rows[] = {
        {game.port, TELNET_GREETING, false},
        {binary, "Hello.\n", false},
        {game.port, TELNET_GREETING, true},
        {binary, "Hello.\n", true},
    };
    std::deque<Player> peers;
    for (const auto& row : rows) peers.emplace_back(row.port, row.greeting);
    // Up to the end of the report, however its lines end.
    const auto report = [](Player& peer, std::string_view last_words) {
        const std::string text = peer.read_until(last_words);
        return text + peer.read_until("\n");
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string user = "USER(" + std::to_string(i + 1) + ")";
        if (rows[i].in_heart_beat) {
            ask(user + "->beat(), 0");
            EXPECT_EQ(report(peers[i], "heart beat!"), located + stopped) << i;
        } else {
            // The peer is the command giver when its input runs out of time.
            ask("x = " + user + R"(, x->on("input", (: x->overwork() :)))");
            peers[i].send_line("go");
            EXPECT_EQ(report(peers[i], "spin.c:1"), located) << i;
        }
    }
}

TEST_F(Ports, AnInheritedSocketIsServed) {
    const int port = free_port();
    game.prepare = [=] { pass_socket_on_fd6(port); };
    game.settings["fd6 kind"] = "telnet";
    game.settings["fd6 port"] = "23";
    start();
    game.read_until("Accepting connections on fd 6 (port 23).\n");
    EXPECT_EQ(Player(port).ask("query_ip_port(ME)"), "23");
}

TEST_F(Ports, AnInheritedSocketNeedsItsSettingsAndASlot) {
    const int port = free_port();
    game.prepare = [=] { pass_socket_on_fd6(port); };
    game.settings["fd6 kind"] = "telnet";
    start();
    game.read_until("Socket passed to fd 6 ignored (support is disabled).\n");

    game.settings["fd6 port"] = "23";
    for (int i = 0; i < 4; ++i) add_port("ascii");
    start();
    game.read_until("No more ports available; fd #6 ignored.\n");
}

TEST_F(Ports, APortInUseEndsTheDriver) {
    start();
    Game second;
    second.settings["port number"] = std::to_string(game.port);
    EXPECT_EQ(second.run(), 3);
    EXPECT_THAT(second.received(), HasSubstr("System Error: init_user_conn: bind:"));
}

TEST_F(Ports, AThousandPlayAndTheRestAreTurnedAway) {
    limit_descriptors(2000);
    game.prepare = [] { limit_descriptors(1024); };
    start();
    std::deque<Player> players;
    for (int i = 0; i < 1000; ++i) players.emplace_back(game.port);
    std::deque<Client> latecomers;
    for (int i = 0; i < 30; ++i) latecomers.emplace_back(game.port);
    EXPECT_EQ(latecomers.back().read_to_end(), "");
    EXPECT_GT(times_logged("new_user_handler: too many open descriptors"), 0);
    EXPECT_EQ(ask(R"(({ socket_create(1, SHOW), save_object("/saved") }))"), "({-1,1,})");

    for (Player& player : players) player.send_line("look");
    for (Player& player : players) EXPECT_RECEIVES(player, "[look]> ");
}

TEST_F(Ports, RunningOutOfDescriptorsDoesNotMakeTheLoopSpin) {
    game.prepare = [] { limit_descriptors(20); };
    start();
    std::deque<Client> crowd;
    for (int i = 0; i < 20; ++i) crowd.emplace_back(game.port);
    game.read_until("System Error: new_user_handler: accept:");
    for (int i = 0; i < 10; ++i) settle();
    EXPECT_EQ(times_logged("new_user_handler: accept"), 1);

    while (crowd.size() > 1) crowd.pop_front();
    EXPECT_RECEIVES(crowd.front(), TELNET_GREETING);
}

}  // namespace
