// The command line and the configuration file.
#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "support/game.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// An exit status keeps only its low eight bits, so a process that ends with -1 is seen here as
// 255. That cannot be mistaken for the 3 that REPORTING_MASTER gives.
constexpr int REFUSED = 255;

// A master that logs what a -f flag's expression gives, and shuts down when the flags are through.
constexpr const char* REPORTING_MASTER = R"(
    int reports;
    void flag(string text) {
        string file = "/report" + reports++ + ".c";
        write_file(file, "mixed value() { return " + text + "; }\n");
        debug_message(save_variable(file->value()));
    }
    mixed epilog(int count) { debug_message("epilog " + count); shutdown(3); }
)";

// Its master ends the run by itself: epilog() calls shutdown(3) after the flags, so a result of 3
// means that the start went all the way through.
struct ShortGame : Game {
    ShortGame() { write("master.c", REPORTING_MASTER); }

    // Starts on a configuration with these lines in front, where they count first.
    int run_with_lines(const std::string& lines, std::vector<std::string> flags = {}) {
        // The driver is spawned in path(".."), so the bare name own_config in the arguments finds
        // the file written here.
        write("../own_config", lines + read("config"));
        // The fixed arguments go in front of the caller's flags. The spare word behind the
        // configuration's name must do no harm: ReadsSettingsLoosely still gets its 3 with it
        // there.
        flags.insert(flags.begin(), {BUILD_DIRECTORY "/varlo", "-N", "own_config", "ignored"});
        spawn(flags, path(".."));
        return wait();
    }
};

TEST(StartUp, NeedsAConfigurationFile) {
    Process bare;
    bare.spawn({BUILD_DIRECTORY "/varlo", "-N"});
    EXPECT_EQ(bare.wait(), REFUSED);
    EXPECT_THAT(bare.received(),
                testing::MatchesRegex("Varlo .* for Linux.\nYou must specify the configuration "
                                      "filename as an argument.\n"));
    Process missing;
    missing.spawn({BUILD_DIRECTORY "/varlo", "nowhere"});
    EXPECT_EQ(missing.wait(), REFUSED);
    EXPECT_EQ(missing.received(), "*Error: couldn't find or open config file: 'nowhere'\n");
}

TEST(StartUp, RefusesABadConfiguration) {
    // The limit on a line counts its line end, and holds for a line that begins with # too: 1 +
    // 119 + 1 = 121 characters are refused here, while ReadsSettingsLoosely gets 1 + 118 + 1 = 120
    // accepted.
    const std::pair<std::string, std::string> rows[] = {
        {"#" + std::string(119, 'x') + "\n", "*Error in config file: line too long:\n#xxx"},
        {"external_port_2 : telnet\n", "Syntax error in port specification\n"},
        {"external_port_5 : mud 4000\n", "Unknown kind of external port: mud\n"},
        {"mudlib directory : nowhere\n", "Bad mudlib directory: nowhere\n"},
        {"master file : /nobody\n", "The master file /nobody was not loaded.\n"},
        {"simulated efun file : /nobody\n", "The simul_efun file nobody.c was not loaded.\n"},
        {"master file : /a#1\n",
         "The simul_efun (/simul_efun) and master (/a#1) objects must be loadable.\n"},
    };
    for (const auto& [lines, message] : rows) {
        ShortGame game;
        EXPECT_EQ(game.run_with_lines(lines), REFUSED) << lines;
        EXPECT_THAT(game.received(), HasSubstr(message));
    }
}

TEST(StartUp, NamesTheFirstMissingSetting) {
    ShortGame game;
    // Two settings are lacking, one left empty and one gone altogether. EndsWith shows that the
    // report stops after the first of them.
    game.settings["swap file"] = "";
    game.settings.erase("time to reset");
    EXPECT_EQ(game.run(), REFUSED);
    EXPECT_THAT(game.received(),
                testing::EndsWith("*Error in config file.  Missing line:\n\tswap file \n"));
}

TEST(StartUp, ReadsSettingsLoosely) {
    ShortGame game;
    // An indented name does not count, so "name:Tight " wins and keeps its trailing space. "soon"
    // is no number and is passed over for the next line, where -12x gives -12 although the blanks
    // in the name differ.
    EXPECT_EQ(game.run_with_lines("#" + std::string(118, 'x') +
                                      "\n name : indented\nname:Tight \n"
                                      "time to reset : soon\ntime   toreset  :  -12x\n"
                                      "global include file : optimize.h\nfd6 kind : Mud\n"
                                      "port number : 77\nexternal_port_1 : ascii 78\n",
                                  {"-fmap(({0,6,13,15,18,21,24,25,36,38}), (: get_config :))"}),
              3);
    // The values stand in the order of the indices asked for: 0 gives the name, 13 the include
    // file with its added quotes, 15 the port 77 and 18 the -12.
    EXPECT_THAT(game.received(),
                HasSubstr(R"(({"Tight ","","\"optimize.h\"",77,-12,1000,25,75,256,4,}))"));
    EXPECT_THAT(game.received(), HasSubstr("around global include file name; adding quotes.\n"));
    EXPECT_THAT(game.received(), HasSubstr("'port number : 77'; ignoring the line "
                                           "'external_port_1 : ascii 78'\n"));
}

TEST(StartUp, GoesOnWithoutWhatIsOptional) {
    ShortGame game;
    game.settings.erase("debug log file");
    game.settings.erase("simulated efun file");
    game.settings["fd6 kind"] = "pigeon";
    game.write("log/debug.log", "from the last run");
    game.write("log/domain_stats", "BACKBONE 5 6\n");
    // The flag's expression shuts the game down with 9 before epilog() could do so with 3.
    EXPECT_EQ(game.run({"-N", "-fshutdown(9)"}), 9);
    for (const char* message : {"*Warning: Missing line in config file:\n\tdebug log file \n",
                                "Unknown port type for fd6 kind.  fd6 support disabled.\n",
                                "Initializing internal tables....\n", "No simul_efun\n"}) {
        EXPECT_THAT(game.received(), HasSubstr(message));
    }
    // The pattern is anchored at the very start of the log, so the text from the last run must
    // have been replaced, not added to. The log is found under its usual name although the setting
    // is gone.
    EXPECT_THAT(game.read("log/debug.log"), testing::ContainsRegex("^-{76}\nTest \\(Varlo .*\\) "
                                                                   "starting up on Linux - "));
    EXPECT_EQ(game.read("log/domain_stats"), "BACKBONE 5 6\n");
}

TEST(StartUp, AbortsWithoutALog) {
    ShortGame game;
    game.settings["log directory"] = "/nowhere";
    // A process killed by a signal is reported as the negated signal number, unlike the 255 of an
    // orderly refusal.
    EXPECT_EQ(game.run(), -SIGABRT);
    EXPECT_THAT(game.received(), HasSubstr("nowhere/debug.log: No such file or directory\n"));
}

TEST(StartUp, RefusesBadFlags) {
    const std::pair<std::string, std::string> rows[] = {
        {"-D", "Illegal flag syntax: -D\n"},
        {"-mnowhere", "Bad mudlib directory: nowhere\n"},
        {"-q", "Unknown flag: -q\n"},
        {"-", "Unknown flag: -\n"},
        {"-ferror(\"\")", "Error while calling master::flag(\"error(\"\")\"), aborting ...\n"},
    };
    // The last row fails inside the master: flag() writes the text into /report0.c, and the error
    // raised by value() leaves flag() uncaught.
    for (const auto& [flag, message] : rows) {
        ShortGame game;
        EXPECT_EQ(game.run({"-N", flag}), REFUSED) << flag;
        EXPECT_THAT(game.received(), testing::EndsWith(message));
    }
}

TEST(StartUp, TakesFlagsInOrder) {
    ShortGame game;
    game.settings["mudlib directory"] = "nowhere";
    // The flag -m replaces the bad directory of the configuration, which would otherwise be
    // refused. Of the two definitions of ONE the first holds, and the two -e flags add up to the 2
    // that epilog() gets.
    EXPECT_EQ(game.run({"-N", "-mmudlib", "-y", "-e", "-DONE=1", "-DONE=2", "-f({ONE})", "-c", "-e",
                        "-dconnections", "-f({debug_levels()[\"connections\"]})"}),
              3);
    // The trace of compilations begins at -c, between the two -f flags, so it names /report1.c and
    // not /report0.c.
    EXPECT_THAT(game.received(), HasSubstr("({1,})\n compiling /report1.c ... done\n({8,})\n"));
    EXPECT_THAT(game.received(), HasSubstr("epilog 2\n"));
    EXPECT_THAT(game.received(), Not(HasSubstr("compiling /report0.c")));
}

TEST(StartUp, ServesThePortOfTheFlagAsTelnet) {
    Game game;
    game.write("user.c", "void process_input(string line) { receive(line + \"!\\n\"); }");
    game.write("../own_config", game.read("config"));
    game.spawn({BUILD_DIRECTORY "/varlo", "own_config", "-N", "-p" + std::to_string(game.port)},
               game.path(".."));
    Client client(game.port);
    client.send_line("hello");
    // The program sends a bare \n, so the \r in front of it shows that the port treats the client
    // as telnet.
    client.read_until("hello!\r\n");
}

TEST(StartUp, NumbersKeepTheirPointWhateverTheLocale) {
    ShortGame game;
    // A locale that writes one and a half as "1,5", made in the scratch folder.
    const std::string locales = game.path("../locales");
    std::filesystem::create_directories(locales);
    const std::string make =
        "localedef -i de_DE -f UTF-8 " + locales + "/de_DE.UTF-8 >/dev/null 2>&1";
    // It reports warnings in its exit code too.
    std::system(make.c_str());
    if (!std::filesystem::exists(locales + "/de_DE.UTF-8/LC_NUMERIC")) {
        GTEST_SKIP() << "No locale with a decimal comma can be made.";
    }
    game.prepare = [locales] {
        setenv("LOCPATH", locales.c_str(), 1);
        setenv("LC_ALL", "de_DE.UTF-8", 1);
    };
    // The three values cover writing by sprintf, a literal in the source and reading by
    // restore_variable. With a decimal comma in force, C's own functions would write 1,500000 and
    // read "2.5" as 2.
    EXPECT_EQ(
        game.run_with_lines("", {"-f({sprintf(\"%f\", 1.5), 1.5, restore_variable(\"2.5\")})"}), 3);
    EXPECT_THAT(game.received(), HasSubstr(R"(({"1.500000",1.500000,2.500000,}))"));
}

TEST(StartUp, UsesAMasterThatIsLoadedAlready) {
    ShortGame game;
    // The simul_efun object loads the master from its create(), before the driver asks for it. The
    // 3 shows that epilog() of that master still runs.
    game.write("simul_efun.c", "void create() { load_object(\"/master\"); }");
    EXPECT_EQ(game.run(), 3);
}

}  // namespace
