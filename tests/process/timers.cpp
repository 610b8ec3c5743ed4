// The main loop and its clockwork, as seen from outside.
#include <gmock/gmock.h>
#include <unistd.h>

#include <csignal>

#include "support/game.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// A master that runs these statements when the first heart-beat cycle comes.
void run_at_first_beat(Game& game, const std::string& statements, const std::string& more = "") {
    // The text in more stands before go(), so it can define functions that the statements call.
    // The statements are pasted into a function body and need their own semicolons.
    game.write("master.c", more + "\nvoid go() { " + statements +
                               " }\nmixed epilog(int flags) { call_out(\"go\", 0); }\n");
}

// A player whose every line goes to these statements.
void on_each_line(Game& game, const std::string& statements) {
    // The statements run before "return 1;" and may be empty. A heart beat ends the driver with 7,
    // but it comes only after a test's statements have called set_heart_beat(1).
    game.write("user.c",
               "void logon() { receive(\"ready\\n\"); }\n"
               "void write_prompt() {}\n"
               "void heart_beat() { shutdown(7); }\n"
               "mixed process_input(string line) { " +
                   statements + " return 1; }\n");
}

// This has to build the same name as the driver does: the host name cut to 50 characters, then the
// port. The array starts as zeros and gethostname() may not fill its last byte, so even a cut name
// is terminated.
std::string swap_file_of(const Game& game) {
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    return "log/swap." + std::string(host).substr(0, 50) + "." + std::to_string(game.port);
}

// The array from epilog() holds an integer between the names, which is passed over without a line
// of its own. The error raised for "broken" must not keep "last" from being preloaded.
TEST(Preloading, GoesOnAfterAnErrorAndSkipsWhatIsNoName) {
    Game game;
    game.write("master.c", R"(
        mixed epilog(int flags) { return ({ "first", flags, "broken", "last" }); }
        string error_handler(mapping details) { return details["error"]; }
        void preload(mixed file) {
            if (file == "broken") error("boom");
            debug_message(file + (file == "last" ? check_memory() : ""));
        }
    )");
    game.start();
    EXPECT_THAT(game.received(), HasSubstr("\nLoading preloaded files ...\nfirst\n*boom\n"
                                           "lastPerforming memory tests ...\n\n"
                                           "Initializations complete.\n"));
    game.read_until("\nAccepting connections on port " + std::to_string(game.port) + ".\n");
}

// The call-out would end the driver with 9, so the exit code 0 after SIGHUP shows that it never
// ran. Reading "ready" first shows that connections are served all the same.
TEST(MainLoop, WithoutTimersServesPlayersButNoCallOut) {
    Game game;
    on_each_line(game, "");
    run_at_first_beat(game, "shutdown(9);", R"(object connect(int port) { return new("/user"); })");
    game.start({"-N", "-t"});
    Client(game.port).read_until("ready");
    game.signal(SIGHUP);
    EXPECT_EQ(game.wait(), 0);
}

// The exit code tells who won. A heart beat ends the driver with 7, while the line "last" would
// end it with 1 if the flood were worked off first. A thousand lines of 5 ms each make about five
// seconds of work, and each of them ends in throw(0).
TEST(MainLoop, AFloodOfFailingCommandsDoesNotStopTheHeartBeats) {
    Game game;
    // Each line takes a few milliseconds, so that there is always another one waiting.
    on_each_line(game, R"(
        int until = rusage()["utime"] + 5;
        if (line == "last") shutdown(1);
        if (!query_heart_beat()) set_heart_beat(1);
        while (rusage()["utime"] < until) {}
        throw(0);
    )");
    game.start();
    Client player(game.port);
    player.read_until("ready");
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "x\n";
    // All the lines go out in one piece, so that the driver has a backlog to work through.
    player.send(lines + "last\n");
    EXPECT_EQ(game.wait(), 7);
}

// Each of four clones burns 1100 ms of processor time in its heart beat, so the first one alone
// uses up the second. One of four calls is then complete, which gives the 25.00 per cent.
// reset_eval_cost() keeps the evaluation limit from ending the loop early.
TEST(MainLoop, APassOfHeartBeatsGivesUpAfterASecond) {
    Game game;
    game.write("slow.c", R"(
        void create() { if (clonep()) set_heart_beat(1); }
        void heart_beat() {
            mapping used = rusage();
            int until = used["utime"] + used["stime"] + 1100;
            do {
                reset_eval_cost();
                used = rusage();
            } while (used["utime"] + used["stime"] < until);
        }
    )");
    // The clones are made while the flags are handled, before the first cycle. The clonep() test
    // in create() leaves the blueprint without a heart beat, so the count is 4 and not 5.
    run_at_first_beat(game, "debug_message(mud_status(1)); shutdown();",
                      R"(void flag(string text) { for (int i = 0; i < 4; i++) new("/slow"); })");
    EXPECT_EQ(game.run({"-N", "-fx"}), 0);
    EXPECT_THAT(game.received(), HasSubstr("Number of objects with heart beat: 4, starts: 1\n"
                                           "Percentage of HB calls completed last time: 25.00\n"));
}

TEST(MainLoop, LoadAveragesDecay) {
    Game game;
    on_each_line(game, R"(
        if (line == "wait") call_out((: receive("later\n") :), 900);
        receive(query_load_average() + "\n");
    )");
    game.start();
    Client player(game.port);
    player.read_until("ready");
    // 900 commands and then 900 quiet seconds leave 1/e a second if they were all counted before
    // the pause, and 1 - 1/e if none was.
    player.send_line("first");
    // Waiting for this answer gets the first command counted before the rest are sent.
    player.read_until("lines/s");
    std::string lines;
    // With "first" before them and "wait" after them, these 898 lines make 900 commands. "wait" is
    // answered with a load average too, hence the 899 answers to read below.
    for (int i = 0; i < 898; ++i) lines += "x\n";
    player.send(lines + "wait\n");
    for (int i = 0; i < 899; ++i) player.read_until("lines/s");
    game.advance_clock(900);
    // The call-out has the same 900 seconds to go as the clock was moved, so its text shows that
    // the driver has caught up with the new time.
    player.read_until("later");
    player.send_line("now");
    player.read_until("lines/s");
    player.send_line("again");
    // 1/e is about 0.37 and 1 - 1/e about 0.63. The pattern takes 0.30 to 0.69, which covers both
    // ends, since it is not known how many commands were counted before the pause.
    EXPECT_THAT(player.read_until("cmds/s"), testing::ContainsRegex("0\\.[3-6][0-9] cmds/s"));
}

// The call-out to end() is made before the others and outlives go(), so the driver ends by itself
// once the traces are written.
TEST(CallOuts, AreTraced) {
    Game game;
    run_at_first_beat(game, R"(
        set_debug_level("call_out");
        call_out("end", 0);
        call_out("never", 40);
        remove_call_out("never");
        find_call_out(33);
    )",
                      "void end() { shutdown(); }");
    game.run();
    // The pieces are matched one by one because the text between them can vary. The second stops
    // short of the slot number of "never", and the third begins after it.
    for (const char* lines : {
             "call_out: new_call_out: /master delay 40\ncall_out:   function: never\n",
             "  Delay: 1\ncall_out: remove_call_out: /master \"never\"\ncall_out:    Slot: ",
             "call_out:    found.\ncall_out: find_call_out_by_handle: handle: 33 slot: 1\n"
             "call_out:       /master\n",
         }) {
        EXPECT_THAT(game.received(), HasSubstr(lines));
    }
}

TEST(Time, FollowsTheZone) {
    Game game;
    // prepare runs in the child between fork and exec, so the zone of the test program itself
    // stays as it was.
    game.prepare = [] { setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1); };
    run_at_first_beat(game, R"(
        foreach (int time in ({ 0, 1000000000 })) {
            debug_message(ctime(time) + "|" + save_variable(localtime(time)));
        }
        shutdown();
    )");
    game.run();
    // Second 0 is midnight in UTC and 19:00 the evening before at 18000 seconds west. Second
    // 1000000000 falls in summer time, 14400 seconds west, and has 1 as its last element. Months
    // and days of the year count from 0, so September is 8 and its eighth day 250.
    EXPECT_THAT(
        game.received(),
        HasSubstr("Wed Dec 31 19:00:00 1969|({0,0,19,31,11,1969,3,364,18000,\"EST\",0,})\n"
                  "Sat Sep  8 21:46:40 2001|({40,46,21,8,8,2001,6,250,14400,\"EDT\",1,})\n"));
}

// The first driver is asked for the line of an error after a second one with the same
// configuration has come and gone. Had the second spoilt the shared swap file, the line could not
// be looked up there.
TEST(SwapFile, LastsAsLongAsItsDriverWhoeverElseStarts) {
    Game game;
    on_each_line(game, R"(
        catch(error("where?"));
        receive("line " + master()->query_last_error()["line"] + "\n");
    )");
    game.start();
    Client player(game.port);
    player.read_until("ready");
    EXPECT_NE(game.read(swap_file_of(game)), "");

    // It gets as far as compiling its master, and then finds the port taken.
    Process second;
    // path("") ends in a slash, so the first parent_path() strips just that and the second leads
    // from the mudlib to the folder with "config".
    second.spawn({BUILD_DIRECTORY "/varlo", "config", "-N"},
                 game.path("").parent_path().parent_path());
    EXPECT_NE(second.wait(), 0);
    player.send_line("x");
    player.read_until("line 5\r\n");

    game.signal(SIGHUP);
    EXPECT_EQ(game.wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(game.path(swap_file_of(game))));
}

TEST(SwapFile, IsDoneWithoutWhenItIsOffOrCannotBeMade) {
    // Zero, a negative time and a path that cannot be created must all lead to the same report,
    // and an explicit swap() must then do no harm.
    for (const auto& [key, value] : {std::pair{"time to swap", "0"},
                                     {"time to swap", "-1"},
                                     {"swap file", "/no/such/place"}}) {
        Game game;
        game.settings[key] = value;
        game.write("idle.c", "int x;\n");
        run_at_first_beat(
            game, R"(swap(load_object("/idle")); debug_message(mud_status(1)); shutdown();)");
        EXPECT_EQ(game.run(), 0);
        EXPECT_THAT(game.received(), HasSubstr("Progs swapped:                0\n"
                                               "Linenum bytes:                0\n"
                                               "Total bytes swapped:          0\nNo swap file\n"))
            << key << " " << value;
    }
}

// Each decay keeps 99% of the moves and 90% of the cost, rounded towards zero. North goes from 150
// 15 to 148 13 and then 146 11, and -15 becomes -13 and then -11. The 2000000000 moves would
// overflow 32 bits if multiplied by 99 first.
TEST(Statistics, AreReadDecayedHourlyAndWritten) {
    Game game;
    const std::string long_name(3000, 'n');
    game.write("log/domain_stats", "north 150 15\ndamaged line\nthe far south 2000000000 -15\n");
    // The name is far longer than a usual line buffer, and the file lacks its last line break.
    // Both must come back whole.
    game.write("log/author_stats", long_name + " 100 100");
    // The first decay ends the first cycle, and the second comes an hour after that.
    run_at_first_beat(game, R"(
        set_author("two\nlines");
        set_heart_beat(1);
    )",
                      R"(
        void heart_beat() {
            debug_message("north: " + domain_stats("north")["moves"]);
            if (uptime() > 3600) shutdown();
        }
    )");
    game.start();
    game.read_until("north: 148\n");
    // 3700 seconds are enough for the second decay as well as for the uptime() test that ends the
    // driver.
    game.advance_clock(3700);
    EXPECT_EQ(game.wait(), 0);
    EXPECT_THAT(game.read("log/domain_stats"),
                testing::StartsWith("the far south 1960200000 -11\nnorth 146 11\n"));
    EXPECT_EQ(game.read("log/author_stats"), long_name + " 98 81\nNONAME 0 0\n");
}

// flag() shuts the driver down before it has read the statistics. Writing out its empty tables at
// that point would wipe the file.
TEST(Statistics, SurviveAShutdownBeforeTheyWereRead) {
    Game game;
    game.write("log/domain_stats", "north 150 15\n");
    game.write("master.c", "void flag(string text) { shutdown(3); }\n");
    EXPECT_EQ(game.run({"-N", "-fx"}), 3);
    EXPECT_EQ(game.read("log/domain_stats"), "north 150 15\n");
}

// With "/" as the log directory, the file name must still be taken from the root of the mudlib,
// not of the system. A missing file brings a warning and no error, and shutting down creates it.
TEST(Statistics, StayInsideTheMudlibWhenTheLogDirectoryIsItsRoot) {
    Game game;
    game.settings["log directory"] = "/";
    run_at_first_beat(game, "shutdown();");
    game.run();
    EXPECT_THAT(game.received(),
                HasSubstr("*Warning: unable to open stat file domain_stats for reading.\n"));
    EXPECT_THAT(game.received(), Not(HasSubstr("*Error")));
    EXPECT_THAT(game.read("domain_stats"), HasSubstr("BACKBONE 0 0\n"));
}

TEST(ConnectionQueries, DescribeTheUser) {
    Game game;
    on_each_line(game, R"(
        mapping traffic = network_stats();
        notify_fail("text");
        receive(sprintf("%d %d %d %s", query_ip_port(), sizeof(traffic),
                        traffic["incoming volume port " + query_ip_port(this_object())], query_notify_fail()));
        notify_fail((: "pointer" :));
        receive(" " + evaluate(query_notify_fail()) + "\n");
        debug_message("closed " + remove_interactive(this_object()) + remove_interactive(this_object()));
    )");
    game.start();
    Client player(game.port);
    player.read_until("ready");
    player.send_line("hello");
    // The 7 counts the bytes of "hello" and its "\r\n". The input ends here because the statements
    // close the connection themselves.
    EXPECT_THAT(player.read_to_end(),
                HasSubstr(std::to_string(game.port) + " 12 7 text pointer\r\n"));
    // The first remove_interactive() returns 1 and the second, with nobody left to remove, 0.
    // Joined to the text they read "10".
    game.read_until("closed 10\n");
}

}  // namespace
