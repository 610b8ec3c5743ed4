// A running game whose users are clones of fixtures/player.c. The first is a console, through which
// the test looks inside, and each test ends with the heap audit.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "support/game.h"

inline std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) text += static_cast<char>(value);
    return text;
}

inline std::string big_endian(int word) {
    return bytes({word >> 24, word >> 16, word >> 8, word});
}

inline const std::string TELNET_GREETING = bytes({255, 253, 24, 255, 253, 31}) + "Hello.\r\n";

// The next bytes that the client gets.
#define EXPECT_RECEIVES(client, text) \
    EXPECT_EQ((client).read_exactly(std::string(text).size()), std::string(text))

class Player : public Client {
public:
    explicit Player(int port, const std::string& greeting = TELNET_GREETING) : Client(port) {
        EXPECT_RECEIVES(*this, greeting);
    }

    // Evaluates an LPC expression as a command. Gives a string or an error as it is, and any other
    // value as save_variable() writes it.
    std::string ask(const std::string& expression) {
        send_line("=" + expression);
        read_until("=");
        const std::string answer = read_until(";");
        read_until("> ");
        return answer.substr(0, answer.size() - 1);
    }

    // For an expression that ends by binding input, and so is followed by no prompt. Gives what was
    // sent while it ran.
    std::string bind(const std::string& expression) {
        send_line("=" + expression);
        const std::string output = read_until("=1;");
        return output.substr(0, output.size() - 3);
    }
};

class PlayerGame : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(SOURCE_DIRECTORY "/tests/process/fixtures/player.c",
                                   game.path("user.c"));
    }

    void TearDown() override {
        if (!console || HasFailure()) return;
        EXPECT_EQ(ask("reclaim_objects(), 0"), "0");
        EXPECT_EQ(ask("check_memory()"), "Performing memory tests ...\r\n");
    }

    // With -t nothing but the test wakes the driver, so one that waits in vain is found out.
    void start(const std::vector<std::string>& flags = {"-N", "-t"}) {
        game.start(flags);
        console = std::make_unique<Player>(game.port);
    }

    // Before the start.
    int add_port(const std::string& kind) {
        const int port = free_port();
        game.settings["external_port_" + std::to_string(++ports_)] =
            kind + " " + std::to_string(port);
        return port;
    }

    std::string ask(const std::string& expression) { return console->ask(expression); }

    // Returns when the driver has been round its loop, and so has read what was sent before.
    void settle() {
        console->send_line("settle");
        console->read_until("[settle]> ");
    }

    void send_byte_by_byte(Client& client, std::string_view text) {
        for (const char byte : text) {
            client.send({&byte, 1});
            settle();
        }
    }

    // How often the debug log has the text.
    int times_logged(std::string_view text) const {
        const std::string log = game.read("log/debug.log");
        int count = 0;
        for (size_t at = 0; (at = log.find(text, at)) != log.npos; ++at) ++count;
        return count;
    }

    Game game;
    std::unique_ptr<Player> console;

private:
    int ports_ = 1;
};
