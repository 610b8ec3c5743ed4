// Telnet negotiation, byte for byte, and how a telnet port cuts input into commands.
#include <poll.h>
#include <sys/socket.h>

#include <csignal>
#include <random>

#include "process/player_game.h"

namespace {

// These are the command codes of the telnet protocol. Only the first has its number written out
// and the others count up from it, so their order matters: SB comes to 250 and IAC to 255.
enum { SE = 240, NOP, DM, BRK, IP, AO, AYT, EC, EL, GA, SB, WILL, WONT, DO, DONT, IAC };
enum { ECHO = 1, SGA = 3, TM = 6, TTYPE = 24, NAWS = 31, LINEMODE = 34 };

using Telnet = PlayerGame;

// The expected text is the whole answer, so an empty one means that the driver must stay silent.
struct Exchange {
    std::string sent;
    std::string expected;
};

// The content goes in as it is. A byte 255 that is meant as data must be doubled by the caller,
// which also lets a row put a stray command inside a suboption.
std::string sub(const std::string& content) {
    return bytes({IAC, SB}) + content + bytes({IAC, SE});
}

// Code 3 under LINEMODE carries the special characters, in triplets of function, level and value.
std::string slc(const std::string& triplets) {
    return sub(bytes({LINEMODE, 3}) + triplets);
}

// The count must not be negative, since the loop ends only on reaching zero; zero gives an empty
// string.
std::string repeated(const std::string& text, int count) {
    std::string all;
    while (count--) all += text;
    return all;
}

// All 18 special characters. Those that are supported have one level, and the rest another.
std::string slc_table(int supported, int others) {
    // Functions 2 to 5 have the codes BRK, IP, AO and AYT as their values. So slc_table(1, 0)
    // holds 3, 1, 244 for function 3, and 1, 0, 0 for function 1, which is not in the map.
    const std::map<int, int> characters{{2, 243}, {3, 244}, {4, 245}, {5, 246}, {9, 237}, {10, 8}};
    std::string table;
    for (int f = 1; f <= 18; ++f) {
        table += characters.contains(f) ? bytes({f, supported, characters.at(f)})
                                        : bytes({f, others, 0});
    }
    return table;
}

const std::string GO_AHEAD = bytes({IAC, GA});
// The 1 sets the mode, and its mask 3 is EDIT (1) plus TRAPSIG (2). A client confirms by adding
// the acknowledge bit 4, which makes 7.
const std::string USE_LINEMODE = bytes({IAC, DO, LINEMODE}) + sub(bytes({LINEMODE, 1, 3}));

// Its refusal marks the end of what came before.
const Exchange LAST_WORD{bytes({IAC, DO, 200}), bytes({IAC, WONT, 200})};

TEST_F(Telnet, AnswersEachCommandHoweverItIsSplit) {
    // Sizes are two bytes each, high byte first: 1, 200 is 256 + 200 = 456, and a doubled IAC
    // counts as one 255. A suboption keeps 56 bytes, so 70 come back as 56. The longest request
    // just fits: 2 + 17 * 3 + 3 = 56 once its IACs are undoubled. In the special characters 0x80
    // marks an acknowledgement, so level 1 is confirmed as 0x81; the new value 7 then stays until
    // level 3 brings back 244.
    const Exchange exchanges[] = {
        {bytes({IAC, BRK}), bytes({28, IAC, WILL, TM})},
        {bytes({IAC, IP}), bytes({127, IAC, WILL, TM})},
        {bytes({IAC, AYT}), "\n[-Yes-] \n"},
        {bytes({IAC, NOP, IAC, DM, IAC, EC, IAC, EL, IAC, GA, IAC, SE, IAC, 'x'}), ""},
        {bytes({IAC, WILL, ECHO, IAC, WILL, NAWS, IAC, DO, ECHO, IAC, WONT, 9}), ""},
        {bytes({IAC, WILL, TTYPE}), sub(bytes({TTYPE, 1}))},
        {bytes({IAC, WILL, 201}), bytes({IAC, DONT, 201})},
        {bytes({IAC, DO, TM}), bytes({IAC, WILL, TM})},
        {bytes({IAC, DO, SGA, IAC, DONT, SGA}), bytes({IAC, WONT, SGA})},
        {bytes({IAC, WILL, LINEMODE, IAC, DO, SGA, IAC, DONT, SGA}),
         USE_LINEMODE + bytes({IAC, WILL, SGA, IAC, WONT, SGA})},
        {bytes({IAC, WILL, LINEMODE, IAC, WONT, LINEMODE, IAC, DO, SGA}),
         USE_LINEMODE + bytes({IAC, WONT, SGA})},

        {sub(bytes({TTYPE, 0}) + "xterm"), "[type|xterm]"},
        {sub(bytes({TTYPE})) + sub(bytes({TTYPE, 1, 'x'})), ""},
        {sub(bytes({NAWS, 0, 80, 0, 24})), "[size|80|24]"},
        {sub(bytes({NAWS, 1, 200, 0, IAC, IAC})), "[size|456|255]"},
        {sub(bytes({NAWS, 0, 80, 0})), ""},
        {sub(bytes({'Z', 0, IAC, 'x', 'y'})), "[suboption|ZIy]"},
        {sub(std::string(70, 'Z')), "[suboption|" + std::string(56, 'Z') + "]"},
        // A doubled IAC that does not fit leaves the next byte a command.
        {bytes({IAC, SB}) + std::string(56, 'Z') + bytes({IAC, IAC, SE}),
         "[suboption|" + std::string(56, 'Z') + "]"},

        {sub(bytes({LINEMODE, 1, 0})), sub(bytes({LINEMODE, 1, 7}))},
        {sub(bytes({LINEMODE, 1, 7})) + sub(bytes({LINEMODE, 9})) + sub(bytes({LINEMODE})), ""},
        {sub(bytes({LINEMODE, WILL, 2})), sub(bytes({LINEMODE, DONT, 2}))},
        {sub(bytes({LINEMODE, DO, 2})), sub(bytes({LINEMODE, WONT, 2}))},
        {slc(bytes({3, 0x82, 1})), ""},
        {slc(bytes({0, 1, 5, 19, 2, 6, 1, 2, IAC, IAC})),
         slc(bytes({0, 0, 5, 19, 0, 6, 1, 0, IAC, IAC}))},
        {slc(bytes({3, 0, 1, 3, 2, 1, 3, 1, 7, 3, 2, 1, 3, 3, 1})),
         slc(bytes({3, 1, 244, 3, 1, 244, 3, 0x81, 7, 3, 1, 7, 3, 1, 244}))},
        {slc(bytes({0, 2, 0, 3, 2, 1})), slc(slc_table(1, 0))},
        {slc(bytes({3, 1, 7, 0, 3, 0})) + slc(bytes({0, 2, 0})),
         slc(bytes({3, 0x81, 7}) + slc_table(3, 3)) + slc(slc_table(1, 0))},
        {slc(bytes({3, 2, 1, 4, 2})), slc(bytes({3, 1, 244}))},
        // The longest reply that there is.
        {slc(repeated(bytes({1, 2, IAC, IAC}), 17) + bytes({0, 3, 0})),
         slc(repeated(bytes({1, 0, IAC, IAC}), 17) + slc_table(3, 3))},
    };
    start();
    for (const auto& [sent, expected] : exchanges) {
        SCOPED_TRACE(testing::PrintToString(sent));
        // Each exchange gets new connections, because agreed options and special characters last
        // as long as the connection and would change later answers.
        Player at_once(game.port), slowly(game.port);
        at_once.send(sent + LAST_WORD.sent);
        send_byte_by_byte(slowly, sent + LAST_WORD.sent);
        // Everything up to the marker is compared, so a surplus byte fails the test, and silence
        // is proved without waiting for a time to pass.
        EXPECT_EQ(at_once.read_until(LAST_WORD.expected), expected + LAST_WORD.expected);
        EXPECT_EQ(slowly.read_until(LAST_WORD.expected), expected + LAST_WORD.expected);
    }
}

TEST_F(Telnet, AbortOutputIsAnsweredWithUrgentData) {
    start();
    Player player(game.port);
    player.send(bytes({IAC, AO}));
    // The wait must come first: reading with MSG_OOB fails while no urgent byte has arrived.
    pollfd urgent{player.fd(), POLLPRI, 0};
    ASSERT_EQ(poll(&urgent, 1, 60'000), 1);
    unsigned char mark = 0;
    EXPECT_EQ(recv(player.fd(), &mark, 1, MSG_OOB), 1);
    EXPECT_EQ(mark, DM);
    player.send_line("a");
    // Only DM travels as urgent data. The IAC before it stays in the ordinary stream and is read
    // here, ahead of the answer to the command.
    EXPECT_RECEIVES(player, bytes({IAC}) + "[a]> ");
}

TEST_F(Telnet, CutsLinesHoweverTheyAreSplit) {
    // A pair of \r and \n in either order ends one line, even with a telnet command between them,
    // and so does \r with a zero byte. An empty line gives just a prompt. In the fourth row the
    // first two backspaces find nothing, x and y are erased, and the escape becomes a blank, which
    // leaves "ab c".
    const Exchange exchanges[] = {
        {"a\r\nb\nc\rd\n\re f\r\n", "[a]> [b]> [c]> [d]> [e f]> "},
        {"a\r\n\r\nb\n\n", "[a]> > [b]> > "},
        {bytes({'a', '\r', 0, 'b', '\r', 0}), "[a]> [b]> "},
        {"\b\bax\by\177b\033c\r\n", "[ab c]> "},
        {bytes({'a', IAC, IAC, IAC, NOP, 'b', '\r', IAC, NOP, '\n'}),
         bytes({'[', 'a', IAC, 'b'}) + "]> "},
        {"a  \r\n   \r\nunknown\r\n", "[a]> > What?\r\n> "},
    };
    start();
    for (const auto& [sent, expected] : exchanges) {
        SCOPED_TRACE(testing::PrintToString(sent));
        Player at_once(game.port), slowly(game.port);
        at_once.send(sent + "end\n");
        send_byte_by_byte(slowly, sent + "end\n");
        EXPECT_EQ(at_once.read_until("[end]> "), expected + "[end]> ");
        EXPECT_EQ(slowly.read_until("[end]> "), expected + "[end]> ");
    }
}

TEST_F(Telnet, BackspaceStopsAtTheEndOfTheLineBefore) {
    start();
    Player player(game.port);
    player.send("first\r\nx");
    EXPECT_RECEIVES(player, "[first]> ");
    // One backspace takes the x that waits; the other three must find nothing left to erase.
    player.send("\b\b\b\bsecond\r\n");
    EXPECT_RECEIVES(player, "[second]> ");
    // Nor at one that has come in the same read, and waits.
    player.send("third\r\ncd\b\b\b\bx\r\n");
    EXPECT_RECEIVES(player, "[third]> [x]> ");
}

TEST_F(Telnet, AnOverlongLineIsLostAlone) {
    start();
    Player player(game.port);
    // The first line has 1902 characters and must arrive whole. The 5000 after it vanish up to
    // their line end, so no piece of them is run as a command.
    const std::string longest = "a " + std::string(1900, 'x');
    player.send(longest + "\r\n" + std::string(5000, 'y') + "\r\nb\r\n");
    EXPECT_RECEIVES(player, "[" + longest + "]> [b]> ");
}

TEST_F(Telnet, PromptsEndInGoAheadOnlyForClientsThatWantIt) {
    // The rows share one connection and build on each other: the go-ahead is off, comes on in the
    // second row, is suppressed by SGA in the third, and returns in the fourth.
    const Exchange exchanges[] = {
        {bytes({IAC, DO, ECHO}), "[a]> "},
        {bytes({IAC, WONT, NAWS}), "[a]> " + GO_AHEAD},
        {bytes({IAC, WILL, LINEMODE, IAC, DO, SGA}),
         USE_LINEMODE + bytes({IAC, WILL, SGA}) + "[a]> "},
        {bytes({IAC, DONT, SGA}), bytes({IAC, WONT, SGA}) + "[a]> " + GO_AHEAD},
    };
    start();
    Player player(game.port);
    for (const auto& [sent, expected] : exchanges) {
        player.send(sent + "a\r\n");
        EXPECT_RECEIVES(player, expected);
    }
    player.bind("input_to(SHOW)");
    // A waiting input_to() shows no prompt of its own, but the go-ahead is still sent.
    EXPECT_RECEIVES(player, GO_AHEAD);
}

TEST_F(Telnet, AnApplyMayFailOrCloseTheConnection) {
    start();
    Player failing(game.port);
    failing.ask(R"(ME->on("size", (: error("No sizes.\n") :)))");
    // All of this goes out in one send. The line before the failing apply is answered, what
    // follows it is dropped, and the connection lives on to answer "next".
    failing.send("kept\r\n" + sub(bytes({NAWS, 0, 1, 0, 1})) + "lost\r\n");
    EXPECT_THAT(failing.read_until("> "), testing::EndsWith("[kept]> "));
    failing.send_line("next");
    EXPECT_RECEIVES(failing, "[next]> ");

    Player closing(game.port);
    closing.ask(R"(ME->on("type", (: destruct(ME) :)))");
    // The AYT behind the suboption must get no answer, as the object of the connection is gone by
    // then.
    closing.send(sub(bytes({TTYPE, 0, 'x'})) + bytes({IAC, AYT}) + "lost\r\n");
    EXPECT_EQ(closing.read_to_end(), "");
}

// Input bindings.

const std::string ECHO_OFF = bytes({IAC, WILL, ECHO});
// The names tell what the player sees: by WILL ECHO the game takes over the echo and shows
// nothing, and by WONT ECHO the client echoes again.
const std::string ECHO_ON = bytes({IAC, WONT, ECHO});
const std::string CHARACTERS = bytes({IAC, WILL, SGA});
const std::string LINES = bytes({IAC, WONT, SGA});

TEST_F(Telnet, ABindingGetsTheNextLine) {
    // Flag 1 hides the input, and flag 2 takes away the escape by "!". Without flag 2, "!look"
    // runs as a command and the binding waits on for the next line. A second binding is refused
    // with 0 while one waits. The option bytes come before "=1;" because they are sent while the
    // expression is still being evaluated.
    const Exchange exchanges[] = {
        {"=input_to(SHOW, \"x\", ({ 1 }))\r\nline\r\n", "=1;[line|x|({1,})]> "},
        {"=input_to(SHOW, 4, 7)\r\n\r\n", "=1;[|7]> "},
        {"=({ input_to(SHOW), input_to(SHOW, 1, ({ 1 })), in_input(ME) })\r\na\r\n",
         "=({1,0,1,});[a]> "},
        {"=input_to(SHOW, \"x\")\r\n!look\r\nb\r\n", "=1;[look][b|x]> "},
        {"=input_to(SHOW, 2)\r\n!look\r\n!\r\n", "=1;[!look]> [!]> "},
        {"=input_to((: input_to(SHOW, $1) :))\r\na\r\nb\r\n", "=1;[b|a]> "},
        {"=evaluate(bind((: input_to :), ME), \"show\", ME, 2)\r\na\r\n", "=1;[a||2]> "},
        {"=input_to(SHOW, 1)\r\n!look\r\nsecret\r\n",
         ECHO_OFF + "=1;[look]" + ECHO_ON + "[secret]> "},
        {"=(get_char(SHOW, 1, ({ 1 })), destruct(this_object()), 1)\r\nab\r\n",
         ECHO_OFF + CHARACTERS + "=1;" + ECHO_ON + LINES + "[a]> [b]> "},

        {"=get_char(SHOW, \"x\")\r\nab\r\n", CHARACTERS + "=1;" + LINES + "[a|x]> [b]> "},
        {"=get_char((: get_char(SHOW, $1) :))\r\nab",
         CHARACTERS + "=1;" + LINES + CHARACTERS + LINES + "[b|a]> "},
        {"=get_char(SHOW)\r\n!!look\r\nk",
         CHARACTERS + "=1;" + LINES + CHARACTERS + "[look]" + LINES + "[k]> "},
        // A line that is not escaped ends the binding, and with it the way back to characters.
        {"=get_char(SHOW)\r\n!line\r\n=input_to(SHOW)\r\n!look\r\nab\r\n",
         CHARACTERS + "=1;" + LINES + "[line]> =1;[look][ab]> "},
    };
    start();
    // One connection serves all rows, so each must use up its binding, or the next row's command
    // would be taken as its input.
    Player player(game.port);
    for (const auto& [sent, expected] : exchanges) {
        player.send(sent);
        EXPECT_RECEIVES(player, expected) << sent;
    }
}

TEST_F(Telnet, SingleCharacters) {
    start();
    Player player(game.port);
    player.bind("get_char(SHOW)");
    player.send("\177");
    // A delete has no line to shorten here; it ends the binding and reaches SHOW as an empty text.
    EXPECT_RECEIVES(player, LINES + "[]> ");

    // The second byte is the beginning of a line, and no command yet.
    player.bind("get_char(SHOW)");
    player.send("ab");
    EXPECT_RECEIVES(player, LINES + "[a]> ");
    // The pause lets the driver deal with the lone b before the rest of its line comes.
    settle();
    player.send_line("c");
    EXPECT_RECEIVES(player, "[bc]> ");

    // A client that leaves LINEMODE as asked is asked back into it.
    player.send(bytes({IAC, WILL, LINEMODE}));
    // The driver first answers the offer of LINEMODE, then asks the client out of it again, where
    // a client without LINEMODE gets WILL SGA instead.
    EXPECT_EQ(player.bind("get_char(SHOW)"), USE_LINEMODE + bytes({IAC, DONT, LINEMODE}));
    player.send(bytes({IAC, WONT, LINEMODE, 'k'}));
    EXPECT_RECEIVES(player, GO_AHEAD + USE_LINEMODE + "[k]> " + GO_AHEAD);
}

TEST_F(Telnet, ASecretReachesNeitherSnoopersNorTheTrace) {
    start({"-N", "-t", "-dconnections"});
    Player victim(game.port), snooper(game.port);
    victim.bind("input_to((: 0 :), 1)");
    ask("snoop(USER(2), USER(1))");
    // A bare escape must not use up the binding or uncover the line after it: the password that
    // follows is still hidden.
    victim.send_line("!");
    settle();
    victim.send_line("swordfish");
    EXPECT_RECEIVES(victim, ECHO_ON + "> ");
    victim.send_line("public");
    // The snooper sees the prompt after the secret, but not the secret. The doubled \r comes from
    // the \r\n of the snooped line, whose \n is sent as \r\n once more.
    EXPECT_RECEIVES(snooper, "[snoop|> ][snoop|public\r\r\n]");

    console.reset();
    game.signal(SIGHUP);
    game.wait();
    // Finding the public line proves that the trace was on; without that, the missing password
    // would prove nothing.
    EXPECT_THAT(game.received(), testing::HasSubstr("user_command = (public)"));
    EXPECT_THAT(game.received(), testing::Not(testing::HasSubstr("swordfish")));
}

// Bytes of every kind, while bindings of every kind wait, harm nobody but their sender.
TEST_F(Telnet, NoiseWhileBindingsWaitHarmsNobody) {
    // Repeated entries raise the odds of a byte: IAC is 3 of the 28, so that many commands and
    // suboptions begin.
    const std::string alphabet =
        bytes({IAC, IAC, IAC, SB, SE, WILL, WONT, DO,   DONT, LINEMODE, TTYPE, NAWS, SGA, ECHO,
               TM,  3,   0,   0,  8,  127,  '\r', '\r', '\n', '\n',     '!',   '!',  'a', ' '});
    const std::string bindings[] = {"=get_char(SHOW)\r\n", "=get_char(SHOW, 1)\r\n",
                                    "=input_to(SHOW, 1)\r\n", "=input_to(SHOW, 2)\r\n"};
    start();
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::string noise;
        for (int piece = 0; piece < 30; ++piece) {
            noise += bindings[random() % std::size(bindings)];
            std::string text(1 + random() % 60, ' ');
            for (char& byte : text) byte = alphabet[random() % alphabet.size()];
            noise += text;
        }
        Player peer(game.port);
        // Pieces of 40 bytes cut commands, suboptions and lines at arbitrary places.
        for (size_t at = 0; at < noise.size(); at += 40) peer.send(noise.substr(at, 40));
        // Only the sending side is closed, so the driver can read all the noise and still answer;
        // reading to the end then waits until it has dropped the connection.
        shutdown(peer.fd(), SHUT_WR);
        peer.read_to_end();
    }
    // The one user left is the player who asks, so no noisy connection stays behind and the game
    // still answers.
    EXPECT_EQ(ask("sizeof(users())"), "1");
}

}  // namespace
