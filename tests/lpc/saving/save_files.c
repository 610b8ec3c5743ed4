/* Checks what save_object() and restore_object() do to an object's variables and to the files on
   disk, from the choice of variables to damaged text, failed writes and refusals by the master.
   Both efuns work on the object that calls them, so holder() compiles a test's declarations
   together with the functions of ACCESS, and the tests reach the variables through those. Reading
   is tested apart from writing by restore_from(), which puts hand-written text in a file and has
   the object restore it. */
inherit "/test";

/* A second argument of any value turns on the efun's flag, so "zeros" and "keep" are just readable
   ways of passing 1. */
#define ACCESS "mixed get(string name) { return fetch_variable(name); }\n" \
               "void set(string name, mixed value) { store_variable(name, value); }\n" \
               "int save(mixed *args...) { return save_object(args[0], sizeof(args) > 1); }\n" \
               "int restore(mixed *args...) { return restore_object(args[0], sizeof(args) > 1); }\n"

private object holder(string declarations) {
    /* The declarations come first because they may hold inherit lines, which must stand before any
       function. */
    return build(declarations + "\n" + ACCESS, "/tmp/holder");
}

private int restore_from(object ob, string text) {
    /* The 1 replaces the file; without it the text would be added to what an earlier call left
       there. */
    write_file("/tmp/given.o", text, 1);
    return ob->restore("/tmp/given");
}

void test_what_a_file_holds() {
    object clone;

    build("private int first = 1; static int unsaved = 2;", "/tmp/base");
    build("int of_static_parent = 3;", "/tmp/aside");
    holder("inherit \"/tmp/base\"; static inherit \"/tmp/aside\";\n" +
           "int zero; float real = 0.0; object me = this_object(); string text = \"a\\nb\";");
    clone = new("/tmp/holder");

    expect(clone->save("/tmp/file"), 1);
    /* Private variables are saved, static ones and those behind a static inherit are not. An
       integer 0 is left out but a float 0.0 is written. An object leaves its name without a value,
       and a newline in a string becomes \r, which keeps each variable on one line. */
    expect(read_file("/tmp/file.o"), "#/tmp/holder.c\nfirst 1\nreal 0.000000\nme \ntext \"a\rb\"\n");
    clone->save("/tmp/file", "zeros");
    expect_contains(read_bytes("/tmp/file.o", 0, 100), "first 1\nzero 0\nreal");
    /* A size of -1 means there is no such file: the temporary one is gone after a good save. */
    expect(file_size("/tmp/file.o.tmp"), -1);
    destruct(clone);
}

void test_names_of_files() {
    object ob = holder("int n = 1;");
    string long_name = "/tmp/" + repeat_string("d", 200);

    mkdir(long_name);
    long_name += "/" + repeat_string("f", 100);
    /* One ending, .c or .o, is taken off before .o is added, so /tmp/d.o.c becomes /tmp/d.o.o. The
       long path has 306 characters before its ending. */
    foreach (string given, string file in ([ "/tmp/a.c": "/tmp/a.o", "/tmp/b.o": "/tmp/b.o", "tmp/c": "/tmp/c.o",
                                             "/tmp/d.o.c": "/tmp/d.o.o", long_name: long_name + ".o" ])) {
        expect(({ ob->save(given), file_size(file) > 0, ob->restore(given) }), ({ 1, 1, 1 }), given);
    }
}

void test_restoring_clears_what_the_file_does_not_name() {
    object ob = holder("int named, zero = 5, absent = 5; static int unsaved = 5;");

    /* The later line for named wins, and \r before the newline does no harm. The broken value of
       an unknown variable is skipped unread, a static variable is not touched, and the last line
       may lack its newline. */
    expect(restore_from(ob, "# a comment\nnamed ({1,})\nnamed 1\r\nunknown (x\nunsaved 9\nzero 0"), 1);
    expect(map(({ "named", "zero", "absent", "unsaved" }), (: $(ob)->get($1) :)), ({ 1, 0, 0, 5 }));
    /* Clearing leaves variables undefined, and a 0 in the file does not change that. With the flag
       below nothing is cleared: absent keeps its 5, and zero becomes an ordinary 0. */
    expect(map(({ "named", "zero", "absent" }), (: undefinedp($(ob)->get($1)) :)), ({ 0, 1, 1 }));

    ob->set("absent", 5);
    ob->restore("/tmp/given", "keep");
    expect(({ ob->get("absent"), undefinedp(ob->get("zero")) }), ({ 5, 0 }));
}

void test_variables_that_share_a_name() {
    string both = "mixed both() { return ({ inherited(), n }); }";
    object ob;

    build("int n = 1; int inherited() { return n; }", "/tmp/base");
    ob = holder("inherit \"/tmp/base\"; int n = 2;" + both);
    ob->save("/tmp/file");
    ob->restore("/tmp/file");
    expect(ob->both(), ({ 1, 2 }));

    build("int n = 2;", "/tmp/second");
    /* The static n is passed over, so the 7 lands in the n of /tmp/second and the one in /tmp/base
       stays 1. */
    ob = holder("static inherit \"/tmp/base\"; inherit \"/tmp/second\";" + both);
    restore_from(ob, "n 7\n");
    expect(ob->both(), ({ 1, 7 }));
}

void test_files_that_cannot_be_read_change_nothing() {
    object ob = holder("int n = 5;");

    mkdir("/tmp/folder.o");
    /* A restore that returns 0 must not have cleared anything, so n is still 5 afterwards. */
    expect(({ ob->restore("/tmp/missing"), ob->restore("/tmp/folder"), restore_from(ob, "") }), ({ 0, 0, 0 }));
    expect(ob->get("n"), 5);
}

void test_damaged_files() {
    object ob = holder("mixed before, n, after;");
    buffer zeros = allocate_buffer(4);

    foreach (string line, string message in ([
        "": "file format", "n": "file format", repeat_string("x", 100) + " 1": "file format",
        "n (x": "general format while restoring n", "n -": "numeric format while restoring n",
        "n ({1})": "array format while restoring n", "n ([1:": "mapping format while restoring n",
        "n \"": "string format while restoring n", "n (/": "class format while restoring n",
    ])) {
        ob->set("after", 3);
        expect_error((: restore_from, ob, "before 1\n" + line + "\nafter 2\n" :),
                     "restore_object(): Illegal " + message + ".\n", line);
        /* Lines read before the bad one have taken effect, so before is 1. The variable after was
           3, was cleared before reading began, and its own line is not reached. */
        expect(({ ob->get("before"), ob->get("after") }), ({ 1, 0 }), line);
    }
    /* A name of 99 characters is accepted although no variable has it; the 100 in the list above
       are too many. */
    expect(restore_from(ob, repeat_string("x", 99) + " 1\n"), 1);

    ob->set("n", "kept");
    write_file("/tmp/given.o", "n ({1})\n", 1);
    expect_true(catch(ob->restore("/tmp/given", "keep")));
    expect(ob->get("n"), "kept");

    write_file("/tmp/given.o", "n 123456789\n", 1);
    /* The zero bytes overwrite 3456 in the middle of the number, so the file is refused for its
       bytes, not for the value. */
    write_buffer("/tmp/given.o", 4, zeros);
    expect_error((: $(ob)->restore("/tmp/given") :), "restore_object(): Illegal file format.\n");
}

void test_a_save_that_fails_leaves_the_old_file() {
    object ob = holder("mixed n = 1;");
    mixed deep = 1;
    int *result = ({ -1 });

    ob->save("/tmp/old");
    /* One level more than the 25 allowed. */
    for (int i = 0; i < 26; i++) deep = ({ deep });
    ob->set("n", deep);
    expect_error((: $(ob)->save("/tmp/old") :), "Mappings and/or arrays nested too deep (25) for save_object\n");
    expect(read_file("/tmp/old.o"), "#/tmp/holder.c\nn 1\n");

    ob->set("n", 2);
    expect_error((: $(ob)->save("/tmp/no/such") :), "Could not open /tmp/no/such.o.tmp for a save.\n");
    mkdir("/tmp/taken.o");
    /* A directory in the file's place makes the final rename fail. The function inside log_of()
       hands its result out through the array, which it shares with the test. */
    expect_contains(log_of((: $(result)[0] = $(ob)->save("/tmp/taken") :)),
                    "Failed to rename /tmp/taken.o.tmp to /tmp/taken.o\nFailed to save object!\n");
    expect(({ result[0], file_size("/tmp/taken.o.tmp") }), ({ 0, -1 }));
}

void test_the_master_has_its_say() {
    object ob = holder("int n = 1;");

    /* The master may answer with a string, which is the path to write instead. It sees the name
       with .o already added. */
    on_apply("valid_write", (: $1 == "/tmp/asked.o" && $3 == "save_object" ? "/tmp/moved" : 0 :));
    on_apply("valid_read", (: $3 != "restore_object" :));
    expect(ob->save("/tmp/asked"), 1);
    expect(read_file("/tmp/moved"), "#/tmp/holder.c\nn 1\n");
    expect_error((: $(ob)->save("/tmp/other") :), "Denied write permission in save_object().\n");
    expect_error((: $(ob)->restore("/tmp/asked") :), "Denied read permission in restore_object().\n");

    /* The object is gone by the time permission is given, so the save must give 0 and leave no
       file. */
    on_apply("valid_write", (: destruct($2), 1 :));
    expect(ob->save("/tmp/late"), 0);
    expect(file_size("/tmp/late.o"), -1);
}
