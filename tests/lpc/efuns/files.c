// setting: maximum read file size : 20000
inherit "/test";

mixed *asked;

string file_with(string text) {
    write_file("/tmp/file", text, 1);
    return "/tmp/file";
}

void test_read_file() {
    string file = file_with("one\ntwo\r\nthree\n");

    foreach (mixed *row in ({
        ({ 0, 0, "one\ntwo\nthree\n" }), ({ 2, 1, "two\n" }), ({ 3, 9, "three\n" }), ({ 4, 0, "" }),
        ({ 5, 0, 0 }), ({ 1, -1, 0 }), ({ -2147483647 - 1, 1, "one\n" }),
    })) {
        expect(read_file(file, row[0], row[1]), row[2], row);
    }
    expect(({ read_file(file_with(""), 7), read_file("/tmp"), read_file("/missing") }), ({ "", 0, 0 }));

    file = file_with(repeat_string("123456789\n", 5000) + "last");
    expect(({ read_file(file), read_file(file, 1, 2001), read_file(file, 5000) }), ({ 0, 0, "123456789\nlast" }));
    expect(strlen(read_file(file, 1500, 2000)), 20000);
    write_buffer(file, 0, allocate_buffer(1));
    expect_error((: read_file($(file), 1, 1) :), "Attempted to read '\\0' into string!\n");
}

void test_bytes_and_buffers() {
    string file = file_with("abcdef");
    buffer bytes;

    expect(({ write_bytes(file, -1, "XY"), write_bytes(file, 7, "!"), write_bytes(file, 9, "?"), write_bytes(file, 0, "") }), ({ 1, 1, 0, 0 }));
    expect(({ read_bytes(file), read_bytes(file, -3), read_bytes(file, 1, 2), read_bytes(file, 8), read_bytes(file, -9) }),
           ({ "abcdeXY!", "XY!", "bc", 0, 0 }));
    expect(write_bytes(file, 0, repeat_string("x", 10001)), 0);
    expect_error((: read_bytes($(file), 0, 10001) :), "Transfer exceeded maximum allowed number of bytes.\n");
    expect_error((: write_buffer($(file), 0, 0) :), "Bad Argument 3 to write_bytes()\n");

    bytes = read_buffer(file, 0, 6);
    expect(({ write_buffer(bytes, -2, "12"), write_buffer(bytes, 2147483647, "12"), read_buffer(bytes, 3) }), ({ 1, 0, "d12" }));
    expect(({ write_buffer(bytes, 2, 0), read_buffer(bytes) }), ({ 1, "ab" }));
}

void test_write_file() {
    expect(({ write_file("/tmp/w", "a"), write_file("/tmp/w", "b"), read_file("/tmp/w") }), ({ 1, 1, "ab" }));
    expect_error((: write_file("/none/w", "") :),
                 "Wrong permissions for opening file /none/w for append.\n\"No such file or directory\"\n");
}

void test_directories() {
    expect(({ mkdir("/d"), mkdir("/d"), mkdir("/d/sub"), write_file("/d/b.c", "xx"), write_file("/d/a*", "") }), ({ 1, 0, 1, 1, 1 }));
    foreach (string path, mixed listing in ([
        "/d": ({ "d" }), "/d/": ({ "a*", "b.c", "sub" }), "/d/.": ({ "a*", "b.c", "sub" }),
        "/d/*": ({ ".", "..", "a*", "b.c", "sub" }), "/d/?.c": ({ "b.c" }), "/d/*\\*": ({ "a*" }),
        "/d/s*u*b**": ({ "sub" }), "/d/*\\": ({}), "/d/none": ({}), "/none/": 0, "/none/x": 0, "/mast*": ({ "master.c" }),
        "/d" + repeat_string("/", 5000) + "b.c": 0,
    ])) {
        expect(get_dir(path), listing, path);
    }
    expect(map(get_dir("/d/???", -1), (: $1[0..1] :)), ({ ({ "b.c", 2 }), ({ "sub", -2 }) }));
    expect(({ file_size("/d/b.c"), file_size("/d"), file_size("/none") }), ({ 2, -2, -1 }));
    expect(({ stat("/d/b.c")[0], stat("/d/b.c")[2], stat("/d") }), ({ 2, 0, ({ "d" }) }));
    expect(stat("/master.c")[2], time());
    expect(({ rmdir("/d"), rm("/d/sub"), rmdir("/d/sub"), rm("/d/b.c"), rm("/d/b.c") }), ({ 0, 0, 1, 1, 0 }));

    write_file("/d/" + repeat_string("a", 200), "");
    expect(get_dir("/d/" + repeat_string("*a", 50) + "*b"), ({}));
}

void test_moving_and_copying() {
    mkdir("/m");
    write_file("/a", "text");
    expect(({ cp("/a", "/m"), rename("/a", "/b"), link("/b", "/c"), rename("/c", "/m"), cp("/m/a", "/") }), ({ 1, 0, 0, 0, 1 }));
    expect(map(({ "/a", "/b", "/c", "/m/a", "/m/c" }), (: read_file :)), ({ "text", "text", 0, "text", "text" }));
    expect(({ cp("/m", "/a"), read_file("/a"), cp("/a", "/none/a") }), ({ -3, "text", -2 }));

    mkdir("/m/b");
    expect_error((: rename("/b", "/m") :), "/m/b: cannot overwrite directory");
    expect_error((: rename("/a", "/a") :), "`/a' and `/a' are the same file");
    expect_error((: cp("/b", "/m/c") :), "`/b' and `/m/c' are the same file");
    expect_error((: cp("/none", "/a") :), "/none: lstat failed\n");
    expect_error((: rename("/a", "/none/a") :), "cannot move `/a' to `/none/a'\n");
    expect_error((: link("/a", "/b") :), "cannot link `/a' to `/b'\n");
}

void test_the_master_is_asked_about_every_path() {
    function refuse = (: asked += ({ $3 }), 0 :);
    mixed *results;

    asked = ({});
    on_apply("valid_read", refuse);
    on_apply("valid_write", refuse);
    results = ({ read_file("/a"), read_buffer("/a"), write_file("/a", ""), write_bytes("/a", 0, "x"), file_size("/a"),
                 get_dir("/"), mkdir("/x"), rm("/a"), rmdir("/m"), rename("/a", "/x"), cp("/a", "/x") });
    on_apply("valid_read", 0);
    expect(results, ({ 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, -1 }));
    expect(asked, ({ "read_file", "read_bytes", "write_file", "write_bytes", "file_size", "stat", "mkdir",
                     "remove_file", "rmdir", "rename", "move_file", "move_file" }));

    on_apply("valid_write", (: $1 != "/m/a" :));
    expect(({ rename("/a", "/m"), link("/a", "/m"), file_size("/a") }), ({ 1, 1, 4 }));
    on_apply("valid_link", (: 0 :));
    expect(link("/a", "/x"), 1);
}

void test_a_master_that_moves_files_does_not_disturb_the_call() {
    write_file("/inner", "inner");
    on_apply("valid_write", (: $1 == "/outer" && rename("/inner", "/moved"), 1 :));
    expect(({ cp("/a", "/outer"), read_file("/outer"), read_file("/moved") }), ({ 1, "text", "inner" }));
}

// A path is a C text: the master judges, and the system opens, what comes before a zero byte.
void test_a_path_ends_at_its_first_zero_byte() {
    string zero;

    write_buffer("/tmp/zero", 0, allocate_buffer(1));
    zero = read_bytes("/tmp/zero");
    write_file("/tmp/z", "secret", 1);
    expect(sizeof(zero), 1);
    asked = ({});
    on_apply("valid_read", (: asked += ({ $1 }), 1 :));
    expect(read_file("/tmp/z" + zero + "public"), "secret");
    expect(asked, ({ "/tmp/z" }));
    on_apply("valid_read", (: "/tmp/z" + $(zero) + "/../../outside" :));
    expect(({ read_file("/anything"), file_size("/anything") }), ({ "secret", 6 }));
}

void test_failed_calls_leave_no_descriptor_open() {
    int before = sizeof(explode(dump_file_descriptors(), "\n"));

    catch(read_bytes(file_with("x"), 0, 10001));
    expect(sizeof(explode(dump_file_descriptors(), "\n")), before);
    expect_contains(dump_file_descriptors(), "Fd  Device Number  Inode   Mode    Uid    Gid      Size\n");
}
