// Modes, settings and help, and sessions that meet each other or lose their owner.

inherit "/lpc/editor/fixtures/editing";

#define FILE "/tmp/text"
#define OTHER "/lpc/editor/fixtures/other_editor"

mixed *saved;

void test_modes() {
    expect(({ query_ed_mode(), in_edit() }), ({ -1, 0 }));
    expect_error((: ed_cmd("p") :), "ed_cmd() called with no ed session active.\n");
    start("1\n2\n");
    expect_error((: ed_start() :), "ed_start() called while an ed session is already started.\n");
    expect(({ query_ed_mode(), in_edit() }), ({ 0, FILE }));
    foreach (mixed *step in ({ ({ "2a", 3 }), ({ "q", 4 }), ({ ".", 0 }), ({ "h", -2 }), ({ "Q", 0 }), ({ "Q", -1 }) })) {
        type(step[0]);
        expect(query_ed_mode(), step[1], step);
    }
    expect_error((: new(OTHER)->start_when_gone() :), "destructed objects can't use ed.\n");
}

void test_settings() {
    string failed = "`set' command failed.\n";

    expect_transcripts("", ({
        ({ "set", "ed version 6.1\nnumber:off list:off print:off eightbit:on autoindent:off " +
                  "excompatible:off dprint:off verbose:off \nshiftwidth:4\n" }),
        ({ "se number", "set noeightbit", "set\tverbose", "set shiftwidth 78", "se",
           "ed version 6.1\nnumber:on list:off print:off eightbit:off autoindent:off " +
           "excompatible:off dprint:off verbose:on \nshiftwidth:7\n" }),
        ({ "set shiftwidth x", "set nosave", "set ", "sex", failed + failed + failed + "Bad command syntax.\n" }),
        ({ "set abcdefghijklmno", "set abcdefghijklmnop", failed + "Too long argument to 'set'!\n" }),
    }));
}

void test_the_master_keeps_the_setup() {
    on_apply("retrieve_ed_setup", (: 0x7102 :));
    on_apply("save_ed_setup", (: saved = ({ $1, $2 }) :));
    start("");
    expect(type("set list", "set print", "set excompatible", "set dprint", "set save"), "");
    expect(saved, ({ this_object(), 0x762 }));
    on_apply("save_ed_setup", (: 0 :));
    expect(type("set save"), "`set' command failed.\n");
    leave();

    on_apply("retrieve_ed_setup", (: error("No setup.\n") :));
    expect_error((: ed_start(FILE, 1) :), "No setup.\n");
    expect(type("a", "x", ".", "p", "f"), "x\nThat command is restricted.\n");
    leave();
}

void test_help() {
    string pages;

    start("");
    foreach (int letter in "/?AQZacdghijklmnpqtvxz") {
        expect(type(sprintf("h%c", letter))[0..10], sprintf("Command: %c ", letter));
    }
    expect(type("HA"), "Command: A   Usage: A\nLike the 'a' command, but uses inverse autoindent mode.\n");
    expect_contains(type("hI"), "       Automatic Indentation (V 1.0)\n------------------------------------\n");
    expect(type("hs"), "");
    expect_contains(type("hset"), "excompatible will exchange the meaning of \\( and ( as well as \\) and )\n");
    expect(query_ed_mode(), 0);

    pages = type("hw", "");
    expect_contains(pages, "I\tindent the entire code\n\n--Return to continue--j\tjoin lines together\n");
    start("", 1);
    expect(map(explode(pages, "\n") - explode(type("h", ""), "\n"), (: $1[0..1] :)),
           ({ "e\t", "E\t", "f\t", "w\t", "W\t" }));
    leave();
}

void test_the_master_may_use_another_session_during_a_command() {
    object other = new(OTHER);

    write_file("/tmp/other", "theirs\n", 1);
    other->start("/tmp/other");
    start("mine\nmine too\n");
    on_apply("valid_write", (: saved = ({ $(other)->type("g/the/p") }) :));
    expect(type("g/mine/.W /tmp/out"), "\"/tmp/out\" 1 lines 5 bytes\n\"/tmp/out\" 1 lines 9 bytes\n");
    expect(saved, ({ "theirs\n" }));
    on_apply("valid_write", (: (destruct($(other)), 1) :));
    type("W /tmp/out");
    expect(read_file("/tmp/out"), "mine\nmine too\nmine\nmine too\n");
    leave();
}

void test_the_master_may_change_or_end_the_session_that_asks() {
    object other;

    start("1\n2\n3\n");
    on_apply("valid_write", (: (type("2,$d"), 1) :));
    expect(type("1,3w /tmp/shrunk"), "\"/tmp/shrunk\" 1 lines 2 bytes\n");
    on_apply("valid_write", 0);

    foreach (string apply, string line in ([ "valid_write" : "g/./w", "valid_read" : "r",
                                             "make_path_absolute" : "E x", "save_ed_setup" : "g/./set save" ])) {
        start("1\n2\n");
        on_apply(apply, (: (type("Q"), ed_start(), "/tmp/never") :));
        expect(type(line), "", apply);
        on_apply(apply, 0);
    }
    expect(file_size("/tmp/never"), -1);
    leave();

    foreach (string apply in ({ "retrieve_ed_setup", "valid_read" })) {
        other = new(OTHER);
        on_apply(apply, (: (destruct($(other)), 1) :));
        other->start(FILE);
        on_apply(apply, 0);
        expect_true(!other, apply);
    }
}

object editing(string line) {
    object ob = new(OTHER);

    ob->start("/tmp/none");
    ob->type("a");
    ob->type(line);
    return ob;
}

void test_an_owner_that_goes_has_its_text_saved() {
    object ob = editing("first");

    on_apply("valid_write", (: 0 :));
    on_apply("get_save_file_name", (: "/" + $1 + ".saved" :));
    destruct(ob);
    expect(read_file("/tmp/none.saved"), "first\n");

    ob = editing("second");
    on_apply("get_save_file_name", (: (destruct($(ob)), "tmp/none.saved") :));
    destruct(ob);
    expect(read_file("/tmp/none.saved"), "second\n");

    ob = editing("third");
    on_apply("get_save_file_name", (: ($(ob)->start("/tmp/none"), error("No name.\n")) :));
    expect_contains(log_of((: destruct($(ob)) :)), "No name.\n");
    expect_true(!ob);
}
