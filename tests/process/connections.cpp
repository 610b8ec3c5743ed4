// A connection from connect() to net_dead(): commands, prompts, output, snoop and exec.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>
#include <deque>

#include "process/player_game.h"

namespace {

using Connections = PlayerGame;
using testing::EndsWith;
using testing::HasSubstr;

// Until SIGCONT.
void suspend(const Process& process) {
    // The signal returns before the process has stopped, so the wait is needed. Whatever is sent
    // after it piles up and is met all at once on SIGCONT.
    process.signal(SIGSTOP);
    siginfo_t stopped;
    waitid(P_PID, process.pid(), &stopped, WSTOPPED);
}

TEST_F(Connections, TheMasterMayRefuseInManyWays) {
    // The answers range from no object at all to objects that are already interactive or
    // destructed, and two of them take the connection off the master first. Each must end in a
    // closed connection.
    const char* answers[] = {
        "0",
        "\"/user\"",
        "master()",
        "ME",
        "error(\"No.\\n\")",
        "(x = ({ new(\"/user\") }), destruct(x[0]), x[0])",
        "(remove_interactive(master()), new(\"/user\"))",
        "(x = new(\"/user\"), exec(x, master()), destruct(x), new(\"/user\"))",
    };
    start();
    int aborted = 0;
    for (const std::string answer : answers) {
        SCOPED_TRACE(answer);
        ask("master()->on_apply(\"connect\", (: " + answer + " :))");
        Client(game.port).read_to_end();
        // Just the console is left, and no connection has stuck to the master.
        EXPECT_EQ(ask("({ sizeof(users()), interactive(master()) })"), "({1,0,})");
        EXPECT_EQ(times_logged("Connection from 127.0.0.1 aborted.\n"), ++aborted);
    }
}

TEST_F(Connections, AConnectionLeftOnTheMasterIsNotOverwritten) {
    start();
    Player player(game.port);
    // A new connection starts out on the master, so with one already parked there the next client
    // has to be turned away.
    ask("exec(master(), USER(1))");
    EXPECT_EQ(Client(game.port).read_to_end(), "");
    // The parked connection still works once it is moved to a user.
    ask(R"(x = new("/user"), exec(x, master()), x->come_alive())");
    EXPECT_EQ(player.ask("sizeof(users())"), "2");
}

TEST_F(Connections, AnErrorInLogonCostsNobodyElseATurn) {
    game.write("broken.c", "void logon() { error(\"No logon.\\n\"); }\n");
    start();
    ask(R"(master()->on_apply("connect", (: new("/broken") :)))");
    Client peer(game.port);
    game.read_until("No logon.\n");
    // The error in logon() does not undo the connection: the object keeps it, and the master is
    // free again.
    EXPECT_EQ(ask("({ file_name(USER(1))[0..6], userp(USER(1)), userp(master()) })"),
              R"(({"/broken",1,0,}))");
}

TEST_F(Connections, QueriesAboutAUser) {
    start({"-N"});
    Player player(game.port);
    sockaddr_in own{};
    socklen_t size = sizeof own;
    // The client's own end of the socket has the port that the driver sees as the peer's.
    getsockname(player.fd(), reinterpret_cast<sockaddr*>(&own), &size);
    EXPECT_EQ(player.ask("socket_address(ME)"), "127.0.0.1 " + std::to_string(ntohs(own.sin_port)));
    EXPECT_EQ(player.ask("({ query_ip_number(), query_ip_name(ME), query_ip_name(master()) })"),
              R"(({"127.0.0.1","127.0.0.1",0,}))");
    EXPECT_EQ(player.ask("({ this_interactive() == ME, USER(1) == ME, query_idle(ME) })"),
              "({1,1,0,})");
    // The jump makes the call due at once, and the player, who typed nothing meanwhile, must look
    // idle by the same clock.
    game.advance_clock(100);
    ask(R"(x = USER(1), call_out((: debug_message("idle " + (query_idle(x) >= 50) + "\n") :), 50))");
    game.read_until("idle 1\n");
}

TEST_F(Connections, AFreedSlotIsUsedFirst) {
    start();
    std::deque<Player> players;
    for (int i = 0; i < 12; ++i) players.emplace_back(game.port);
    // The console has slot 0, so this player has slot 3, and the newcomer is expected there and
    // not at the end.
    players[2].close();
    game.read_until("net_dead of /user#");
    EXPECT_EQ(Player(game.port).ask("member_array(ME, users())"), "3");
}

TEST_F(Connections, UsersTakeTurns) {
    start();
    std::deque<Player> players;
    for (int i = 0; i < 3; ++i) players.emplace_back(game.port);
    // A result of 1 from the input hook uses the line up, so nothing but the shown text appears.
    ask(R"(users()[1..]->on("input", (: ME->show($1) || 1 :)))");
    // All the lines arrive for one cycle. The search starts two slots after the console's.
    suspend(game);
    players[0].send("1a\n1b\n");
    players[1].send("2a\n2b\n");
    players[2].send("3a\n3b\n");
    game.signal(SIGCONT);
    // Every user gets one line run before anyone gets a second.
    EXPECT_RECEIVES(*console, "[2a][1a][3a][1b][3b][2b]");
}

// A cycle runs 11 commands here, and each 2048 bytes of the flood are used up just as a cycle ends.
TEST_F(Connections, AFloodDoesNotStarveTheNextSlot) {
    start();
    Player flooder(game.port), neighbour(game.port);
    ask(R"(USER(1)->on("input", (: ++x :)), USER(2)->on("input", (: ME->show(x) || 1 :)))");
    suspend(game);
    neighbour.send("first\nsecond\n");
    // These 2048 bytes hold 2045 lines, so x stands at 2045 when the first chunk is used up.
    flooder.send("xxx" + std::string(2045, '\n'));
    for (int i = 0; i < 4; ++i) flooder.send("xx" + std::string(2046, '\n'));
    game.signal(SIGCONT);
    // Skips the count shown for the neighbour's first line. The second must be shown before any
    // line of the flooder's next chunk runs.
    console->read_until("][");
    EXPECT_EQ(console->read_until("]"), "2045]");
}

TEST_F(Connections, PastedLinesRunWithoutAWait) {
    start();
    Player player(game.port);
    std::string sent, expected;
    for (int i = 0; i < 1000; ++i) {
        sent += std::to_string(i) + "\r\n";
        expected += "[" + std::to_string(i) + "]> ";
    }
    player.send(sent);
    EXPECT_RECEIVES(player, expected);
}

TEST_F(Connections, ACommandCostsOneReadAndOneSend) {
    const int port = add_port("telnet");
    start();
    Player player(port);
    player.send(bytes({255, 252, 31}));
    // Lets the telnet reply arrive before the counting starts, so that it is not among the packets
    // counted.
    settle();
    const std::string packets = "x = network_stats(), x[\"incoming packets port " +
                                std::to_string(port) + "\"] + x[\"outgoing packets port " +
                                std::to_string(port) + "\"]";
    // The counters are those of the player's port alone.
    const int before = std::stoi(ask(packets));
    for (int i = 0; i < 1000; ++i) {
        player.send_line("look");
        // Waiting for each answer keeps two commands from sharing a read. The 1000 rounds then
        // make 1000 reads and 1000 sends.
        EXPECT_RECEIVES(player, "[look]> " + bytes({255, 249}));
    }
    EXPECT_EQ(std::stoi(ask(packets)) - before, 2000);
}

TEST_F(Connections, ProcessInputComesBeforeTheActions) {
    start();
    Player player(game.port);
    // A string replaces the line, 1 uses it up, and any other value, such as the array or the 0
    // for a missing key, leaves it as typed.
    ask(R"(USER(1)->on("input", (: ([ "n": "north", "eaten": 1, "odd": ({}) ])[$1] :)))");
    player.send("n\neaten\nodd\nsouth\n");
    EXPECT_RECEIVES(player, "[north]> > [odd]> [south]> ");
}

TEST_F(Connections, WritePromptReplacesThePrompt) {
    game.write("prompter.c", "inherit \"/user\";\nvoid write_prompt() { receive(\"$ \"); }\n");
    start();
    Player player(game.port);
    // One finished command first, so that no answer is still under way when the connection moves.
    player.ask("0");
    ask(R"(x = new("/prompter"), exec(x, USER(1)), x->come_alive())");
    player.send_line("a");
    EXPECT_RECEIVES(player, "[a]$ ");
}

TEST_F(Connections, FailMessagesAreToldOnce) {
    game.write("refuser.c", R"(
        mixed message;
        int refuse(string rest) { notify_fail(message); return 0; }
        void offer(mixed why) { message = why; add_action("refuse", "unknown"); }
    )");
    start();
    Player player(game.port);
    // Each row has an argument for notify_fail() and what the player is told. A function runs when
    // the command fails: the string it returns is told, a message that it sets itself is not, and
    // a number tells nothing.
    const std::pair<std::string, std::string> rows[] = {
        {R"("No.\n")", "No.\r\n"},
        {R"((: notify_fail("Later.") || "Not " + (this_player() == ME) :))", "Not 1"},
        {"(: 5 :)", ""},
    };
    for (const auto& [message, told] : rows) {
        player.ask("\"/refuser\"->offer(" + message + ")");
        player.send_line("unknown");
        EXPECT_RECEIVES(player, told + "> ");
        // Takes the action away and leaves a message behind in a command that succeeds. The next
        // failing command must not tell it.
        player.ask(R"(destruct(find_object("/refuser")), notify_fail("Stale."))");
        player.send_line("unknown");
        EXPECT_RECEIVES(player, "What?\r\n> ");
    }
    // The player is destructed while its own failure message is being worked out.
    player.ask("\"/refuser\"->offer((: destruct(ME) :))");
    player.send_line("unknown");
    EXPECT_EQ(player.read_to_end(), "");
}

TEST_F(Connections, TheParserOutlivesTheConnection) {
    // The action added last is tried first, so hang_up() drops the connection and returns 0. The
    // parser must then still go on to log() with the verb and the rest intact.
    game.write("hang_up.c", R"(
        int hang_up(string rest) { remove_interactive(this_player()); return 0; }
        int log(string rest) { debug_message(query_verb() + "/" + rest + "\n"); return 1; }
        void offer() { add_action("log", "bye"); add_action("hang_up", "bye"); }
    )");
    start();
    Player player(game.port);
    player.ask("\"/hang_up\"->offer()");
    player.send_line("bye for now");
    game.read_until("bye/for now\n");
}

TEST_F(Connections, Output) {
    start();
    Player player(game.port);
    player.send_line(R"(=message("kind", "a\nb", 0), write(1.5), tell_object(ME, "c"), 7)");
    EXPECT_RECEIVES(player, "a\r\nb1.500000c=7;> ");
    // 4096 lines of two bytes make 8192, just the limit, though each line grows to three bytes on
    // its way out. The loop below goes one byte over.
    player.send_line(R"(=ME->send(repeat_string("x\n", 4096)))");
    std::string lines;
    for (int i = 0; i < 4096; ++i) lines += "x\r\n";
    EXPECT_RECEIVES(player, lines + "=0;> ");
    for (const std::string call : {"ME->send(x)", "message(0, x, 0)"}) {
        EXPECT_EQ(player.ask("x = repeat_string(\"x\", 8193), " + call),
                  "*Printable strings limited to length of 8192.\r\n");
    }
}

TEST_F(Connections, APeerThatNeverReadsLosesOnlyItsOwnText) {
    start();
    Player player(game.port);
    // Lines of three bytes fill the ring of 4096 in every phase.
    const int rounds = 3000;
    // Nobody reads meanwhile, so the socket fills up, then the ring, and the rest has to be
    // dropped.
    ask("x = repeat_string(\"x\\n\", 4000), y = USER(1), sizeof(map(allocate(" +
        std::to_string(rounds) + "), (: y->send(x) :)))");
    settle();

    player.send_line("look");
    // Closes only the sending side: the driver sees the end of input and hangs up, while the text
    // already sent can still be read.
    shutdown(player.fd(), SHUT_WR);
    const std::string text = player.read_to_end();
    // Each send is 4000 lines of three bytes, 12000 in all, so a smaller total shows that text was
    // dropped.
    EXPECT_LT(text.size(), rounds * 12000);
    // The close may come while the socket has taken only the CR of the last line.
    for (size_t at = text.find('\r'); at != text.npos && at + 1 < text.size();
         at = text.find('\r', at + 1)) {
        // Text may be dropped only at a point that does not part a CR from its LF.
        ASSERT_EQ(text[at + 1], '\n') << at;
    }
}

TEST_F(Connections, WhatIsLeftInTheRingGoesWhenThePeerReadsAgain) {
    start();
    Player player(game.port);
    const std::string waiting =
        ask("x = allocate_buffer(8000), y = USER(1), map(allocate(3000), (: y->send(x) :)), "
            "network_stats()[\"outgoing volume total\"]");
    // The bytes that the socket took for this player: the total, less the console's output and the
    // greeting. The answer itself was sent after the total was read, so its digits and the 4
    // characters around them, "=" and ";> ", are not in it.
    const size_t taken = std::stoul(waiting) - (console->received().size() - waiting.size() - 4) -
                         TELNET_GREETING.size();
    // What the socket took, followed by one full ring of 4096 bytes.
    EXPECT_EQ(player.read_exactly(taken + 4096), std::string(taken + 4096, '\0'));
    player.send_line("a");
    EXPECT_RECEIVES(player, "[a]> ");
}

TEST_F(Connections, NetDeadMayDoAnything) {
    const std::pair<std::string, std::string> rows[] = {
        {"destruct(ME)", ""},
        {"error(\"Gone.\\n\")", "Gone.\n"},
        {"remove_interactive(ME)", "Double call to remove_interactive()\n"},
        {"exec(new(\"/user\"), ME)", "Bad argument 2 to exec()\n"},
        {"tell_object(ME, \"Too late.\")", "]Too late."},
        {"input_to(SHOW, ({ ME })), notify_fail(SHOW), snoop(USER(0), ME)", ""},
    };
    start();
    for (const auto& [deed, logged] : rows) {
        SCOPED_TRACE(deed);
        // The temporary player disconnects at the end of this statement, and that is what calls
        // net_dead().
        Player(game.port).ask("ME->on(\"net_dead\", (: (" + deed + ") :))");
        game.read_until("net_dead of /user#");
        game.read_until(logged);
        // Whatever net_dead() did, only the console may remain, and it may not be left snooping.
        EXPECT_EQ(ask("({ sizeof(users()), query_snooping(ME) })"), "({1,0,})");
    }
}

TEST_F(Connections, AFailedSendIsNetDeadAndDestructionIsNot) {
    start();
    Player quitter(game.port);
    quitter.send_line(R"(=ME->send("Bye."), destruct(ME))");
    EXPECT_EQ(quitter.read_to_end(), "Bye.");
    EXPECT_EQ(times_logged("net_dead"), 0);

    Player dropped(game.port);
    // With a linger time of zero, close() resets the connection, so the driver's answers to the
    // three lines have nowhere to go.
    const linger reset{1, 0};
    setsockopt(dropped.fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    dropped.send("a\nb\nc\n");
    dropped.close();
    game.read_until("net_dead of /user#");
    EXPECT_EQ(ask("sizeof(users())"), "1");
}

TEST_F(Connections, ShutdownSendsWhatWaits) {
    start();
    Player player(game.port);
    // Sent without waiting for an answer, as the driver ends during this command.
    console->send_line(R"(=USER(1)->send("Last words."), shutdown())");
    EXPECT_EQ(player.read_to_end(), "Last words.");
    EXPECT_EQ(game.wait(), 0);
    EXPECT_THAT(game.received(), HasSubstr("closed external ports\n"));
    console.reset();
}

TEST_F(Connections, Snooping) {
    start();
    Player a(game.port), b(game.port), c(game.port);
    EXPECT_EQ(ask("snoop(USER(1), USER(2)) == USER(2)"), "1");
    b.send("hi\n");
    // The snooper is told of the input, the output and the prompt, each in a message of its own.
    EXPECT_RECEIVES(a, "[snoop|hi\r\n][snoop|[hi]][snoop|> ]");

    // Lists for each user the index of its snooper, or -1. The console is 0 and a, b and c are 1
    // to 3.
    const std::string who_snoops = "map(users(), (: member_array(query_snoop($1), users()) :))";
    // The steps build on each other, beginning with a snooping on b. Circles are refused, with
    // oneself, between two or among three. A snooper has one victim and a victim one snooper, so
    // when a turns to c it lets go of b and displaces b from c. A single argument ends the
    // snooping.
    const std::pair<std::string, std::string> steps[] = {
        {"snoop(USER(2), USER(1)), snoop(USER(1), USER(1))", "({-1,-1,1,-1,})"},
        {"snoop(USER(2), USER(3)), snoop(USER(3), USER(1))", "({-1,-1,1,2,})"},
        {"snoop(USER(1), USER(3))", "({-1,-1,-1,1,})"},
        {"snoop(USER(2), USER(3)), snoop(USER(1))", "({-1,-1,-1,2,})"},
        {"snoop(USER(2))", "({-1,-1,-1,-1,})"},
    };
    for (const auto& [step, snoopers] : steps) EXPECT_EQ(ask(step + ", " + who_snoops), snoopers);
    EXPECT_EQ(ask("snoop(ME, master())"), "*Second argument of snoop() is not interactive!\r\n");

    // A snooper may close the connection that it is being told about, in either direction.
    const std::string hang_up = R"(x = new("/user"), y = users()[<1], snoop(x, y), )"
                                R"(x->on("snoop", (: destruct(y) :)))";
    // The last user is c at first. Once c is gone the same text picks b, this time for the output
    // direction.
    ask(hang_up);
    c.send("a\nb\n");
    EXPECT_EQ(c.read_to_end(), "");
    EXPECT_EQ(ask(hang_up + R"(, y->send("Bye."), query_snooping(x))"), "0");
    EXPECT_THAT(b.read_to_end(), EndsWith("Bye."));
}

// A message is counted once the call has ended, and so not when the snooper's apply raised in it.
TEST_F(Connections, AMessageCountsWhenItsSnooperLetsItEnd) {
    game.write("calls.c", R"(int calls() {
    int count;
    sscanf(mud_status(1), "%*sCalls to add_message: %d %*s", count);
    return count;
}
)");
    start();
    Player victim(game.port);
    // The catch keeps a raised error from ending the expression before the second count is taken.
    const std::string calls_of_one_send =
        R"(x = "/calls"->calls(), catch(USER(1)->send("hi")), "/calls"->calls() - x)";
    const std::pair<std::string, std::string> rows[] = {{"0", "1"}, {R"(error("No.\n"))", "0"}};
    for (const auto& [snooping, counted] : rows) {
        ask(R"(x = new("/user"), snoop(x, USER(1)), x->on("snoop", (: )" + snooping + " :))");
        EXPECT_EQ(ask(calls_of_one_send), counted) << snooping;
    }
}

// The driver reports these errors itself, to the user and so to the snooper.
TEST_F(Connections, ASnoopedUserMayRunOutOfDepthOrBudget) {
    // A small budget makes endless() fail soon.
    game.settings["maximum evaluation cost"] = "100000";
    game.write("runaway.c", "void deep() { deep(); }\nvoid endless() { while (1); }\n");
    start();
    Player player(game.port);
    for (const std::string snooping : {"0", "destruct(x)", "\"/runaway\"->endless()"}) {
        for (const std::string function : {"deep", "endless"}) {
            // The typed command begins with "=" and is passed over, so the snooper acts only on
            // what the driver prints about the error.
            ask("x = new(\"/user\"), snoop(x, USER(1)), "
                "x->on(\"snoop\", (: $1[0] != '=' && (" +
                snooping + ", 0) :))");
            player.send_line("=\"/runaway\"->" + function + "()");
            settle();
        }
    }
    // The console and the player have both survived all six rounds.
    EXPECT_EQ(ask("sizeof(users())"), "2");
}

TEST_F(Connections, ExecMovesTheWholeConnection) {
    start();
    Player player(game.port);
    // No newline yet. The half line must move with the connection and be completed by the "tial"
    // sent after exec().
    player.send("par");
    EXPECT_EQ(ask(R"(x = new("/user"), y = USER(1), x->come_alive(), )"
                  "({ exec(x, y), USER(1) == x, interactive(y), userp(y), userp(x) })"),
              "({1,1,0,0,1,})");
    player.send_line("tial");
    EXPECT_RECEIVES(player, "[partial]> ");
    EXPECT_EQ(ask("exec(ME, ME)"), "*Bad argument 1 to exec()\r\n");
    EXPECT_EQ(ask("exec(master(), this_object())"), "*Bad argument 2 to exec()\r\n");

    // The snooper takes over its victim's connection.
    EXPECT_EQ(ask(R"(x = new("/user"), snoop(x, USER(1)), exec(x, USER(1)), )"
                  "({ query_snoop(x), query_snooping(x), snoop(x, ME) == ME, snoop(x) == x })"),
              "({0,0,1,1,})");
}

TEST_F(Connections, HiddenUsersAreCountedThroughExec) {
    game.write("hider.c", "inherit \"/user\";\nvoid create() { set_hide(1); }\n");
    start();
    ask(R"(master()->on_apply("connect", (: new("/hider") :)))");
    Player player(game.port);
    // Hidden users are left out only while valid_hide refuses, so the hook is set for one count
    // and taken off again.
    const std::string count = R"(master()->on_apply("valid_hide", (: 0 :)), x = sizeof(users()), )"
                              R"(master()->on_apply("valid_hide", 0), x)";
    EXPECT_EQ(ask(count), "1");
    // The connection has moved from a hidden object to a visible one, so the number of hidden
    // users must fall with it, and rise again in the next line.
    EXPECT_EQ(ask("exec(new(\"/user\"), USER(1)), " + count), "2");
    EXPECT_EQ(ask("exec(new(\"/hider\"), USER(1)), " + count), "1");
    EXPECT_EQ(ask("destruct(USER(1)), " + count), "1");
}

}  // namespace
