// The address server, the driver's client of it, and the two together.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

#include "process/player_game.h"

namespace {

// Builds one request: the number 2, a length, the kind, the text and a closing NUL. The length
// covers the kind's four bytes, the text and the NUL, so "a.b" gives 3 + 5 = 8. Kind 0 asks for
// the name of an address, kind 1 for the address of a name.
std::string request(int kind, const std::string& text) {
    return big_endian(2) + big_endian(static_cast<int>(text.size()) + 5) + big_endian(kind) + text +
           '\0';
}

struct RealServer : Process {
    explicit RealServer(int port) {
        spawn({BUILD_DIRECTORY "/varlo-address-server", std::to_string(port)});
        // Waiting for this line means that a client may connect as soon as the constructor
        // returns.
        read_until("Answering");
    }
};

// A server whose side of the link the test plays.
class ScriptedServer : public Reader {
public:
    explicit ScriptedServer(int port) : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const int on = 1;
        setsockopt(listener_.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}, {}};
        EXPECT_EQ(bind(listener_.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
                  0);
        // Listening from the constructor on lets the driver connect before the test gets round to
        // accept_driver(), so the server must exist before the driver starts.
        listen(listener_.fd(), 1);
    }

    // Blocks until the driver has connected. The listener stays open, so the same server can take
    // a second link after the first is closed.
    void accept_driver() { attach(accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC)); }
    void send(std::string_view text) { ::send(fd(), text.data(), text.size(), MSG_NOSIGNAL); }

private:
    Reader listener_;
};

class Lookups : public PlayerGame {
protected:
    Lookups() {
        game.settings["address server ip"] = "127.0.0.1";
        game.settings["address server port"] = std::to_string(port);
    }

    // Initialised before the constructor's body runs, which already needs it for the settings.
    const int port = free_port();
};

TEST(AddressServer, AnswersEveryRequestOfEveryClient) {
    const int port = free_port();
    RealServer server(port);
    Client joined(port), split(port);
    // 87 characters, the longest text accepted; the next test has 88 refused.
    const std::string no_address = "1" + std::string(86, 'x');
    const std::string requests = request(0, "127.0.0.1") + request(1, "localhost") +
                                 request(0, "0x7f.1") + request(0, no_address) + request(1, "");
    joined.send(requests);
    // One client sends everything at once and the other byte by byte, so the server has to cut
    // several requests out of one read and to join one from many.
    for (const char byte : requests) split.send({&byte, 1});
    for (Client* client : {&joined, &split}) {
        // Replies may come in any order. A repeated one would leave the set with fewer than five.
        std::set<std::string> replies;
        for (int i = 0; i < 5; ++i) replies.insert(client->read_until("\n"));
        EXPECT_THAT(replies,
                    testing::UnorderedElementsAre(
                        testing::MatchesRegex("127.0.0.1 localhost[a-z.]*\n"),
                        "localhost 127.0.0.1\n", "0x7f.1 0\n", no_address + " 0\n", " 0\n"));
    }
    for (int i = 0; i < 1000; ++i) joined.send(request(1, "localhost"));
    for (int i = 0; i < 1000; ++i) EXPECT_RECEIVES(joined, "localhost 127.0.0.1\n");
}

TEST(AddressServer, ClosesAClientThatBreaksTheProtocol) {
    // In order: a wrong first number, a length too short for any text, no closing NUL, an unknown
    // kind, a text too long, and a space and a newline, which would upset the reply lines.
    const std::string broken[] = {
        big_endian(3) + big_endian(6) + big_endian(1) + "a" + '\0',
        big_endian(2) + big_endian(4) + big_endian(1),
        big_endian(2) + big_endian(6) + big_endian(1) + "ab",
        request(2, "a"),
        request(1, std::string(88, 'x')),
        request(1, "a b"),
        request(1, "a\nb"),
    };
    const int port = free_port();
    RealServer server(port);
    // Connected before the bad clients and asked after them, to show that only they are closed.
    Client bystander(port);
    for (const std::string& text : broken) {
        Client client(port);
        client.send(text);
        EXPECT_EQ(client.read_to_end(), "") << testing::PrintToString(text);
    }
    bystander.send(request(1, "localhost"));
    EXPECT_RECEIVES(bystander, "localhost 127.0.0.1\n");
}

TEST_F(Lookups, GoThroughTheRealServer) {
    RealServer server(port);
    start({"-t"});
    EXPECT_EQ(ask(R"(resolve("localhost", SHOW))"), "1");
    EXPECT_RECEIVES(*console, "[localhost|127.0.0.1|1]");
    ask(R"(resolve("127.0.0.1", SHOW))");
    EXPECT_THAT(console->read_until("]"),
                testing::MatchesRegex(R"(\[localhost[a-z.]*\|127.0.0.1\|1\])"));
    EXPECT_THAT(ask("query_ip_name()"), testing::StartsWith("localhost"));
}

TEST_F(Lookups, RepliesCompleteLookupsAndFillTheCache) {
    ScriptedServer server(port);
    start({"-t"});
    server.accept_driver();
    EXPECT_EQ(ask(R"(({ resolve("a.b", SHOW), resolve("1.2.3.4", SHOW), resolve("a.b", SHOW) }))"),
              "({1,2,3,})");
    // The caller is gone by the time its reply arrives, so there is nobody left to call.
    ask(R"(resolve("gone", SHOW), destruct(this_object()))");
    ask(R"(resolve("1.2.3.4", (: error("Caught.\n") :)))");
    // The first request is for the console's own address, which none of the resolve() calls asked
    // for.
    EXPECT_RECEIVES(server, request(0, "127.0.0.1") + request(1, "a.b") + request(0, "1.2.3.4") +
                                request(1, "a.b"));

    const std::string long_name(255, 'n');
    // Only the last reply here is of use to a.b: the oversized one before it must be ignored, and
    // "5." is completed by the next send. That one line then answers lookups 1 and 3.
    server.send("127.0.0.1 0\nnonsense\ngone 1.1.1.1\na.b " + std::string(5000, 'x') + "\na.b 5.");
    EXPECT_EQ(ask("query_ip_name()"), "127.0.0.1");
    server.send("6.7.8\n127.0.0.1 " + long_name + "\n127.0.0.1 other\n1.2.3.4 0\n");
    EXPECT_RECEIVES(*console, "[a.b|5.6.7.8|1][a.b|5.6.7.8|3][0|1.2.3.4|2]");
    // The later reply "other" does not replace the name already stored.
    EXPECT_EQ(ask("query_ip_name()"), long_name);
}

TEST_F(Lookups, SomeFailAtOnce) {
    ScriptedServer server(port);
    start({"-t"});
    const auto expect_failure = [&](const std::string& name) {
        console->send_line("=x = " + name +
                           ", resolve(x, (: ME->show($1 == x, undefinedp($2)) :))");
        // The callback's output comes ahead of the result 0, so it has run before resolve()
        // returned.
        EXPECT_RECEIVES(*console, "[1|1]=0;> ") << name;
    };
    expect_failure(R"("a b")");
    expect_failure(R"("a\n127.0.0.1")");
    expect_failure(R"(repeat_string("x", 88))");
    // Nobody answers these 200 lookups, and after them even a plain name fails at once.
    EXPECT_EQ(ask(R"(map(allocate(200), (: resolve(repeat_string("x", 87), SHOW) :))[<1])"), "200");
    expect_failure(R"("a")");
}

TEST_F(Lookups, ALostServerIsTriedAgain) {
    const std::string address = "127.0.0.1 " + std::to_string(port);
    start({});
    EXPECT_EQ(times_logged("Connection to address server (" + address + ") refused.\n"), 1);
    const auto wait_for_link = [&](ScriptedServer& server) {
        // Moves the clock far enough for the driver to try the address again.
        game.advance_clock(901);
        game.read_until("Connected to address server on 127.0.0.1 port ");
        server.accept_driver();
    };
    ScriptedServer server(port);
    wait_for_link(server);
    EXPECT_EQ(ask(R"(resolve("a", SHOW))"), "1");
    server.read_until(request(1, "a"));
    // The cut-off line must be forgotten with its link. Joined to the next link's first line, it
    // would spoil the reply for "a", whose lookup outlives the lost link.
    server.send("half a li");
    server.close();
    game.read_until("hname_handler: closing address server connection.\n");

    wait_for_link(server);
    server.send("a 1.2.3.4\n");
    EXPECT_RECEIVES(*console, "[a|1.2.3.4|1]");
}

}  // namespace
