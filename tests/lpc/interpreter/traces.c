// What the master and the log are told about the calls that led to an error, and the profile.
inherit "/test";

// Makes the driver write its counters to two files and merges them into one mapping from name to
// count. The name fills the first 30 columns and the count starts at column 32; removing the
// blanks strips the padding of both.
private mapping profile() {
    mapping counts = ([]);

    opcprof("/tmp/profile");
    foreach (string line in explode(read_file("/tmp/profile.efun") + read_file("/tmp/profile.eoper"), "\n")) {
        counts[replace_string(line[0..29], " ", "")] = to_int(replace_string(line[32..], " ", ""));
    }
    return counts;
}

void test_the_trace_names_each_frame() {
    string parent = write_source("mixed inner() {\n error(\"Here.\\n\");\n}");
    object ob = build("inherit \"" + parent + "\";\nmixed outer() {\n\n return evaluate((: catch(inner()) :));\n}");
    string own = file_name(ob) + ".c";

    // The catch inside outer() stops the error, so the call returns normally, yet the master has
    // been told of it and keeps the trace.
    ob->outer();
    expect(map(master()->query_last_error()["trace"][<5..],
               (: ({ $1["function"], $1["program"], $1["object"], $1["file"], $1["line"] }) :)),
           ({ ({ "outer", own, ob, own, 4 }), ({ "<function>", "<function>", ob, "<function>", 0 }),
              ({ "<function>", own, ob, own, 4 }), ({ "CATCH", own, ob, own, 4 }),
              ({ "inner", parent + ".c", ob, parent + ".c", 2 }) }));
}

void test_the_trace_in_the_log() {
    object ob = build("void spin() {\n while (time()) ;\n}", "/tmp/spinner");
    string log = log_of((: $(ob)->spin() :));

    expect_contains(log, "--- trace ---\nObject: /master, Program: /master.c\n   in preload() at /master.c:");
    expect_contains(log, "Object: /master, Program: /master.c\n   in <catch>() at /master.c:");
    expect_contains(log, "Object: /lpc/interpreter/traces, Program: <function>\n   in <function>() at \n");
    expect_contains(log, "'           spin' in '/       tmp/spinner.c' ('/         tmp/spinner') /tmp/spinner.c:2\n" +
                         "--- end trace ---\n");
}

void test_the_profile_counts_what_runs() {
    object ob = build("void f(int n) { int i, x = 1; for (i = 0; i < n; i++) { x <<= 1; to_float(\"1\"); pow(1.0, 1.0); } }");
    mapping before = profile(), after;

    ob->f(5);
    after = profile();
    // The counters keep growing, so the difference of two readings is what counts. Five turns test
    // the condition six times, but it is counted once: the tests that follow loop_incr are not
    // counted as instructions of their own.
    foreach (string name, int count in ([ "<<=": 5, "loop_incr": 5, "loop_cond_local": 1, "_to_float": 5, "pow": 5 ])) {
        expect(after[name] - before[name], count, name);
    }
    expect(sizeof(explode(read_file("/tmp/profile.efun"), "\n")), 243);
    expect(sizeof(explode(read_file("/tmp/profile.eoper"), "\n")), 120);
}

void test_profiles_that_cannot_be_written() {
    // This makes 92 characters, the longest path accepted; one more "p" is refused below.
    string longest = "/tmp/" + repeat_string("p", 87);

    opcprof(longest);
    expect_true(file_size(longest + ".eoper") > 0);
    expect_error((: opcprof, longest + "p" :), "Path '" + longest + "p' too long.\n");
    expect_error((: opcprof, "/nowhere/p" :), "Unable to open nowhere/p.efun.\n");
    // A directory in the place of the second file lets the first one open and the second one fail.
    mkdir("/tmp/q.eoper");
    expect_error((: opcprof, "/tmp/q" :), "Unable to open tmp/q.eoper for writing.\n");
    on_apply("valid_write", (: 0 :));
    expect_error((: opcprof :), "Invalid path '/OPCPROF.efun' for writing.\n");
}
