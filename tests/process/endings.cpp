// Signals, shutting down, and running out of memory.
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <list>

#include "support/game.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Ends a running driver, or tries to, by signals, by shutdown() and by starving it of memory, then
// checks exit statuses, logs and what players are told. The fixture installs the master and user
// objects below. A line from a client calls the function of that name in the user object, and
// "Done." marks its return. The master's crash() prints the reason and the running object and then
// fails, so the fatal cases also show that the driver carries on past an error there.
constexpr const char* MASTER = R"lpc(
    object connect(int port) { return new("/user"); }
    void crash(string why, object giver, object running) {
        debug_message(sprintf("crash: %s, %O", why, running && file_name(running)[0..4]));
        error("The master fails too.\n");
    }
)lpc";

// Each line is the name of one of its functions.
constexpr const char* USER = R"lpc(
    mixed *hoard;
    int surly;
    void logon() { enable_commands(); move_object("/simul_efun"); receive("Welcome.\n"); }
    int process_input(string line) { call_other(this_object(), line); receive("Done.\n"); return 1; }
    void catch_tell(string text) { if (surly) error("Go away.\n"); receive(text); }
    void sulk() { surly = 1; }
    void stop() { receive("Last words.\n"); shutdown(3); }
    void spin() { debug_message("Spinning."); while (1) reset_eval_cost(); }
    void heart_beat() { while (1) continue; }
    void overwork() { set_heart_beat(1); }
    void grab() { hoard = ({ hoard, allocate_buffer(400000) }); }
)lpc";

struct Endings : testing::Test {
    Endings() {
        game.write("master.c", MASTER);
        game.write("user.c", USER);
        game.prepare = [] {
            // The sanitizer must let memory run out, and give back what is freed.
            setenv("ASAN_OPTIONS",
                   "allocator_may_return_null=1:quarantine_size_mb=0:detect_leaks=0", 1);
        };
    }

    Client& log_in() {
        Client& client = clients.emplace_back(game.port);
        client.read_until("Welcome.");
        return client;
    }

    static void command(Client& client, const std::string& line) {
        client.send_line(line);
        client.read_until("Done.");
    }

    void start_spinning() {
        game.start();
        log_in().send_line("spin");
        game.read_until("Spinning.");
    }

    // Lets the driver have only a little more memory than it has now.
    void limit_memory() const {
        rlim_t pages = 0;
        // The first number in statm is the size of the whole address space in pages, the quantity
        // that RLIMIT_AS bounds. With 4096-byte pages, 10000 of them give 40960000 + 8388608 =
        // 49348608 bytes.
        std::ifstream("/proc/" + std::to_string(game.pid()) + "/statm") >> pages;
        const rlim_t bytes = pages * getpagesize() + (8 << 20);
        const rlimit limit{bytes, bytes};
        ASSERT_EQ(prlimit(game.pid(), RLIMIT_AS, &limit, nullptr), 0);
    }

    // Takes memory, a command at a time, until the player is told this.
    void hoard_until(Client& client, const std::string& text) const {
        // Measured after the logins, so that they do not use up the 8 MiB. Each grab keeps the
        // array before it and 400000 bytes more, so some 20 of them need that much. If the driver
        // dies first, the wait for "Done." throws and ends the loop.
        limit_memory();
        while (client.received().find(text) == std::string::npos) command(client, "grab");
    }

    Game game;
    // Declared after game, so the connections are destroyed before it. A list keeps the references
    // from log_in valid as more clients are added.
    std::list<Client> clients;
};

TEST_F(Endings, TheEfunFlushesAndTidiesUp) {
    game.start();
    Client& client = log_in();
    client.send_line("stop");
    EXPECT_THAT(client.read_to_end(), HasSubstr("Last words."));
    EXPECT_EQ(game.wait(), 3);
    EXPECT_THAT(game.read("log/domain_stats"), HasSubstr("BACKBONE"));
    for (const auto& file : std::filesystem::directory_iterator(game.path("log"))) {
        EXPECT_THAT(file.path().filename().string(), Not(HasSubstr("swap")));
    }
}

TEST_F(Endings, HangUpReachesEveryListenerDespiteErrors) {
    game.start();
    Client& patient = log_in();
    // This player's catch_tell fails on the shout; the other one must still hear it, and the exit
    // status must still be 0.
    command(log_in(), "sulk");
    game.signal(SIGHUP);
    patient.read_until("Varlo driver shouts: shutting down immediately.");
    EXPECT_EQ(game.wait(), 0);
}

TEST_F(Endings, TerminationIsFatal) {
    game.start();
    log_in();
    game.signal(SIGTERM);
    // A negative result is the number of the signal that killed the driver; otherwise it is the
    // exit status.
    EXPECT_EQ(game.wait(), -SIGABRT);
    // The 0 in the crash line is the running object: the player is idle, so there is none.
    for (const char* message :
         {"******** FATAL ERROR: Process terminated\nVarlo driver attempting to exit gracefully.\n",
          "crash: Process terminated, 0\n",
          "crash() in master called successfully.  Aborting.\n"}) {
        EXPECT_THAT(game.read("log/debug.log"), HasSubstr(message));
    }
    EXPECT_THAT(game.read("log/author_stats"), HasSubstr("NONAME"));
}

TEST_F(Endings, InterruptionReachesRunningCode) {
    start_spinning();
    game.signal(SIGINT);
    EXPECT_EQ(game.wait(), -SIGABRT);
    EXPECT_THAT(game.received(), HasSubstr("(current object was /user#0)\n"));
    // The running object is /user#0, of whose name crash() keeps characters 0 to 4.
    EXPECT_THAT(game.received(), HasSubstr("crash: Process interrupted, \"/user\"\n"));
}

TEST_F(Endings, TheHostGoingDownTellsTheMaster) {
    start_spinning();
    game.signal(SIGUSR1);
    // Only the low eight bits of exit(-1) reach the parent, which makes 255.
    EXPECT_EQ(game.wait(), 255);
    EXPECT_THAT(game.received(), HasSubstr("crash: Host machine shutting down, 0\n"));
    EXPECT_THAT(game.received(), testing::EndsWith("Received SIGUSR1, calling exit(-1)\n"));
}

TEST_F(Endings, OtherSignalsLeaveTheGameRunning) {
    start_spinning();
    // SIGUSR2 goes last, as it is the one that breaks off the loop.
    for (const int signal : {SIGFPE, SIGPIPE, SIGFPE, SIGUSR2}) game.signal(signal);
    clients.back().read_until("Too long evaluation. Execution aborted.\r\nprogram: /user.c");
    command(clients.back(), "sulk");
}

TEST_F(Endings, ChildrenAreReaped) {
    game.prepare = [] {
        // This runs in the process that becomes the driver, so the forked child is the driver's to
        // reap. dprintf does not buffer, so the number is written before the driver's own output,
        // and std::stoi finds it at the front.
        const pid_t child = fork();
        if (child == 0) _exit(static_cast<int>(sleep(60)));
        dprintf(STDOUT_FILENO, "%d\n", child);
    };
    game.start();
    Client& client = log_in();
    const pid_t child = std::stoi(game.received());
    kill(child, SIGKILL);
    // One that is not reaped can still be sent signals.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (kill(child, 0) == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        command(client, "sulk");
    }
}

TEST_F(Endings, ExhaustionStopsAHeartBeat) {
    game.start();
    Client& client = log_in();
    command(client, "overwork");
    // Unlike spin, heart_beat does not reset its cost, so the evaluation limit ends it.
    client.read_until("Varlo driver tells you: You have no heart beat!");
    game.read_until("Heart beat in /user#0 turned off.\n");
}

TEST_F(Endings, WithoutAReserveMemoryRunsOutAtOnce) {
    game.start();
    EXPECT_ANY_THROW(hoard_until(log_in(), "This is never said."));
    EXPECT_EQ(game.wait(), 2);
    EXPECT_THAT(game.received(), HasSubstr("Totally out of MEMORY.\n"));
}

TEST_F(Endings, AReserveBuysAnOrderlyShutdown) {
    game.settings["reserved size"] = "4000000";
    game.start();
    Client& witness = log_in();
    EXPECT_ANY_THROW(hoard_until(log_in(), "This is never said."));
    witness.read_until("Varlo driver shouts: Out of memory.");
    witness.read_until("Varlo driver shouts: shutting down immediately.");
    EXPECT_EQ(game.wait(), 0);
    EXPECT_THAT(game.received(), HasSubstr("Temporary out of MEMORY. Freeing reserve.\n"));
}

TEST_F(Endings, TheMasterMayTakeASlowShutdownOver) {
    game.settings["reserved size"] = "4000000";
    game.write("master.c", std::string(MASTER) + R"(
        int slow_shutdown(int minutes) { shout(minutes + " minutes left."); return 1; }
    )");
    game.start();
    Client& client = log_in();
    hoard_until(client, "6 minutes left.");
    // One more answered command shows that the game goes on after slow_shutdown has returned 1.
    command(client, "sulk");
    EXPECT_THAT(client.received(), Not(HasSubstr("Varlo driver shouts")));
}

}  // namespace
