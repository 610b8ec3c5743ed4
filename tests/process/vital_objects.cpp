// Reloading the master and the simulated-efun object, which the tests in LPC cannot do without.
#include <gmock/gmock.h>

#include "support/game.h"

namespace {

// Runs the functions that the -f flags name in /script, and then those of a call-out.
constexpr const char* MASTER = R"lpc(
    void flag(string step) { call_other("/script", step); }
    mixed error_handler(mapping details, int caught) { return !caught && details["error"]; }
    void log_error(string file, string text) {}
    void enter(object room) { move_object(room); }
)lpc";

// show() marks its lines with "> ", by which run_script() tells them from the driver's other
// output. write_master() overwrites the file and always inherits /base, so that a new master keeps
// flag(), the error handler and enter().
constexpr const char* SCRIPT_TOOLS = R"lpc(
    void show(mixed value) { debug_message("> " + (stringp(value) ? value : save_variable(value))); }
    void write_master(string more) { write_file("/master.c", "inherit \"/base\";" + more + "\n", 1); }
    void finish() { show(check_memory()); shutdown(0); }
)lpc";

// What the script's go() shows, without the last line, which must be a clean heap audit.
std::string run_script(const std::string& script) {
    // The flags call go() and then end(), whose call-out runs finish() two seconds later. That
    // leaves time for work that go() has put off, such as a call-out of one second, before the
    // heap is audited.
    Game game;
    game.write("base.c", MASTER);
    game.write("master.c", "inherit \"/base\";\n");
    game.write("script.c", SCRIPT_TOOLS + script + "void end() { call_out(\"finish\", 2); }\n");
    EXPECT_EQ(game.run({"-N", "-fgo", "-fend"}), 0) << game.received();
    EXPECT_THAT(game.received(), testing::HasSubstr("> Performing memory tests ...\n\n"));

    std::string shown;
    std::istringstream lines(game.received());
    // Reading stops at the audit. Lines without the mark are dropped, so a shown text that
    // contains line breaks keeps only its first line.
    for (std::string line; std::getline(lines, line) && !line.starts_with("> Performing");) {
        if (line.starts_with("> ")) shown += line.substr(2) + "\n";
    }
    return shown;
}

// The new master's create() destructs master() again while the replacement is still going on.
// Afterwards the old object must be gone, the new one must be found under the plain name, and its
// privs_file() must be the one that is asked.
TEST(VitalObjects, ADestructedMasterIsReplaced) {
    EXPECT_EQ(run_script(R"lpc(
        void go() {
            object old = master();
            write_master("string privs_file(string file) { return \"new\"; }"
                         "void create() { destruct(master()); }");
            destruct(old);
            show(({ objectp(old), file_name(master()), find_object("/master") == master(),
                    query_privs(new("/base")) }));
        })lpc"),
              "({0,\"/master\",1,\"new\",})\n");
}

// Five attempts are made: a syntax error, an error in create(), a master that destructs itself, a
// missing file and at last a good one. Each shows what catch() gave and then 1 if master() is
// still the object found by name. enter() first moves the master into the script, so that it is
// replaced while it has an environment.
TEST(VitalObjects, TheOldMasterSurvivesAFailedReload) {
    EXPECT_EQ(run_script(R"lpc(
        void attempt() {
            master()->enter(this_object());
            show(catch(destruct(master())));
            show(children("/master")[0] == master() && find_object("/master") == master());
        }
        void go() {
            write_master("broken(");
            attempt();
            write_master("void create() { error(\"half made\"); }");
            attempt();
            write_master("void create() { destruct(this_object()); }");
            attempt();
            rm("/master.c");
            attempt();
            write_master("");
            attempt();
        })lpc"),
              "*Error in loading object '/master'\n1\n"
              "*half made\n1\n"
              "*Destruct on vital object failed: new copy failed to reload.\n1\n"
              "*Destruct on vital object failed: new copy failed to reload.\n1\n"
              "0\n1\n");
}

// replace_program() takes effect only after the running code is done. The first query still finds
// privs_file() and shows "own"; a second later the program is plain /base, which has no such
// function, and the answer is 0.
TEST(VitalObjects, TheMasterMayReplaceItsProgram) {
    EXPECT_EQ(run_script(R"lpc(
        void later() { show(query_privs(new("/base"))); }
        void go() {
            write_master("string privs_file(string file) { return \"own\"; }"
                         "void create() { replace_program(\"/base\"); }");
            destruct(master());
            later();
            call_out("later", 1);
        })lpc"),
              "own\n0\n");
}

// The script was compiled with a call to simul_double(), which must go on meaning that function.
// While it is missing, other() must not take its place: that would return 0 instead of raising the
// error. When it comes back as the second function of its file, the old call reaches it and gives
// 3 * 2 = 6. Of the new functions, neither the static one nor the mere prototype can be called.
TEST(VitalObjects, SimulatedEfunsKeepTheirNumbers) {
    EXPECT_EQ(run_script(R"lpc(
        void reload(string source) {
            write_file("/simul_efun.c", source + "\n", 1);
            destruct(find_object("/simul_efun"));
        }
        int compiles(string name) {
            write_file("/" + name + ".c", "int f() { return " + name + "(); }\n");
            return !catch(load_object("/" + name));
        }
        void go() {
            reload("");
            show(catch(simul_double(1)));
            reload("int other(int n) { return 0; } int shown() {} static int kept() {} int promised();");
            show(catch(simul_double(1)));
            show(map(({ "shown", "kept", "promised" }), (: compiles :)));
            reload("int first() {} int simul_double(int n) { return 3 * n; }");
            show(simul_double(2));
        })lpc"),
              "*Function is no longer a simul_efun.\n*Function is no longer a simul_efun.\n"
              "({1,0,0,})\n6\n");
}

}  // namespace
