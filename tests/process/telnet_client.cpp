// The telnet client of the system, on a terminal of its own, as a player would use it.
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "process/player_game.h"

namespace {

using TelnetClient = PlayerGame;

// A player logs in, plays, and types a password that the screen does not show.
TEST_F(TelnetClient, TheSystemClientLogsInPlaysAndHidesASecret) {
    const char* const client = "/usr/bin/telnet";
    if (access(client, X_OK) != 0) GTEST_SKIP() << "no telnet client";
    start();
    int terminal = -1;
    const std::string port = std::to_string(game.port);
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("TERM", "xterm", 1);
        execl(client, "telnet", "127.0.0.1", port.c_str(), nullptr);
        _exit(127);
    }
    Reader screen(terminal);
    const auto type = [&](std::string_view keys) {
        ASSERT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    };

    screen.read_until("Hello.");
    type("look around\r");
    EXPECT_THAT(screen.read_until("[look around]> "), testing::HasSubstr("look around\r\n"));

    // The terminal echoes the keys until the client has heard that the game will.
    const auto wait_for_echo = [&](bool on) {
        for (int tries = 0; tries < 6000; ++tries) {
            termios modes{};
            if (tcgetattr(terminal, &modes) == 0 && ((modes.c_lflag & ECHO) != 0) == on) return;
            usleep(10'000);
        }
        ADD_FAILURE() << "the echo never turned " << (on ? "on" : "off");
    };
    type("=input_to((: ME->show(\"length\", sizeof($1)) :), 1)\r");
    screen.read_until("=1;");
    wait_for_echo(false);
    type("swordfish\r");
    const std::string hidden = screen.read_until("]> ");
    EXPECT_THAT(hidden, testing::HasSubstr("[length|9]"));
    EXPECT_THAT(hidden, testing::Not(testing::HasSubstr("swordfish")));

    wait_for_echo(true);
    type("seen again\r");
    EXPECT_THAT(screen.read_until("[seen again]> "), testing::HasSubstr("seen again\r\n"));
    EXPECT_EQ(ask("sizeof(users())"), "2");

    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace
