/* Checks which paths the file functions accept, how the master's answer to valid_read steers them,
   and that compile errors name file and line. */
inherit "/test";

void create() {
    mkdir("/tmp/a");
    foreach (string file in ({ "/tmp/x", "/tmp/a/..b", "/tmp/a/..." })) write_file(file, "12345");
}

void test_legal_paths() {
    /* Here -2 is a directory, 5 the size of a file and -1 a refusal. */
    foreach (string path, int size in ([
        "/": -2, "": -2, "/tmp/a/.": -2, "tmp/x": 5, "/tmp/a/..b": 5, "/tmp/a/...": 5, "/tmp//x": 5,
        "//tmp/x": -1, "./tmp/x": -1, "/tmp/./x": -1, "/tmp/a/..": -1, "/tmp/a/../x": -1, "..": -1,
    ])) {
        expect(file_size(path), size, path);
    }
    expect(write_file("/tmp/a#b", "text"), 0);
}

mixed *question;

int note(mixed *args...) {
    question = copy(args);
    /* This changes the caller's string in place; file_size() must still look at the path it was
       given. */
    args[0][1] = '!';
    return 1;
}

void test_the_master_decides() {
    on_apply("valid_read", (: note :));
    expect(file_size("/tmp//x"), 5);
    expect(question, ({ "/tmp//x", this_object(), "file_size" }));
    /* 0 refuses, an empty array consents, and a string replaces the path but must itself be legal. */
    foreach (mixed *row in ({ ({ 0, -1 }), ({ ({}), 5 }), ({ "/tmp/a", -2 }), ({ "/../config", -1 }) })) {
        int size;

        on_apply("valid_read", (: $(row[0]) :));
        size = file_size("/tmp/x");
        on_apply("valid_read", 0);
        expect(size, row[1], row[0]);
    }
}

void test_compile_messages() {
    expect_contains(compile_messages("int f() { return x; }", "/tmp/wrong"), "/tmp/wrong.c line 1: ");
    on_apply("log_error", (: error("cannot log\n") :));
    expect_contains(log_of((: catch(build("int f(", "/tmp/wrong")) :)), "/tmp/wrong.c line ");
}
