// Where #include looks, and how lines are told apart afterwards.
// setting: include directories : /include:/tmp/second:/
// setting: global include file : "/lpc/preprocessor/fixtures/everywhere.h"

inherit "/lpc/preprocessor/fixtures/sources";

void create() {
    mkdir("/tmp/second");
    mkdir("/tmp/sub");
    // Each header defines FOUND as its own path, so the value of FOUND tells which file was
    // picked.
    foreach (string file in ({ "tmp/a.h", "include/a.h", "tmp/second/a.h", "tmp/second/b.h", "top.h", "tmp/sub/a.h" })) {
        write_file("/" + file, "#define FOUND \"" + file + "\"", 1);
    }
    write_file("/tmp/sub/outer.h", "#include \"a.h\"\nstring *where = ({ __FILE__, __DIR__ });\n", 1);
}

void test_search_order() {
    expect_values(({
        ({ "#include \"a.h\"", "FOUND", "tmp/a.h" }),
        ({ "#include <a.h> ignored", "FOUND", "include/a.h" }),
        ({ "#include \"b.h\"", "FOUND", "tmp/second/b.h" }),
        ({ "#include <top.h>", "FOUND", "top.h" }),
        ({ "#include \"//top.h\"", "FOUND", "top.h" }),
        ({ "#include \"./none//../../tmp/sub/a.h\"", "FOUND", "tmp/sub/a.h" }),
        ({ "#include \"sub/outer.h\"", "({ FOUND, where[0] == __FILE__, where[1] })", ({ "tmp/sub/a.h", 1, "/tmp/" }) }),
        ({ "#define A B\n#define B <b.h>\n#include A // by name", "FOUND", "tmp/second/b.h" }),
        ({ "", "IN_EVERY_FILE", 42 }),
    }));
}

void test_lines_are_those_of_their_own_file() {
    write_file("/tmp/inner.h", "\n#error\nvoid inner() {\nerror(\"x\"); }", 1);
    write_file("/tmp/middle.h", "#include \"inner.h\"\n\n#error\n", 1);
    // Line counts resume after each include: middle.h goes on at 3 once inner.h is done, and the
    // source does the same.
    expect(messages_of("#error\n#include \"middle.h\"\n#error\n#include \"a.h\""),
           "1: error\n\n/tmp/inner.h line 2: error\n\n/tmp/middle.h line 3: error\n\n3: error\n\n");

    write_file("/tmp/inner.h", "\n\nvoid inner() {\nerror(\"x\"); }", 1);
    write_file("/tmp/middle.h", "#include \"inner.h\"\nvoid middle() { error(\"x\"); }\n", 1);
    // This time the program must load, because the lines are taken from errors at run time,
    // through the compiled line table.
    messages_of("void first() { error(\"x\"); }\n#include \"middle.h\"\nvoid last() { error(\"x\"); }");
    foreach (string name, string place in ([ "first" : "/tmp/source.c:1", "inner" : "/tmp/inner.h:4",
                                             "middle" : "/tmp/middle.h:2", "last" : "/tmp/source.c:3" ])) {
        catch(call_other("/tmp/source", name));
        expect(master()->query_last_error()["file"] + ":" + master()->query_last_error()["line"], place);
    }
}

void test_nothing_outside_the_mudlib_is_read() {
    // Some of these climb out of the mudlib and come back to top.h, which exists; they are refused
    // all the same.
    foreach (string name in ({ "<etc/passwd>", "</etc/passwd>", "\"/etc/passwd\"", "<../mudlib/top.h>",
                               "\"../../mudlib/top.h\"", "\"" + repeat_string("../", 20) + "etc/passwd\"" })) {
        // Cuts off the delimiters, which the message does not repeat.
        expect(messages_of("#include " + name), "1: Cannot #include " + name[1..<2] + "\n");
    }
}

// From 2.h to 32.h there are 31 nested files, which is allowed. Starting at 1.h makes 32.h the
// thirty-second, and the error falls on the line in 31.h that asks for it.
void test_depth() {
    for (int i = 1; i <= 31; i++) write_file("/tmp/" + i + ".h", "#include \"" + (i + 1) + ".h\"\n", 1);
    write_file("/tmp/32.h", "\n", 1);
    expect(messages_of("#include \"2.h\""), "");
    expect(messages_of("#include \"1.h\""), "/tmp/31.h line 1: Maximum include depth exceeded.\n");

    // Without the last argument write_file() appends, so each header now includes the next one
    // twice. From 2.h on, 32.h would be read 2 to the power of 30 times, without the depth ever
    // being exceeded.
    for (int i = 1; i <= 31; i++) write_file("/tmp/" + i + ".h", "#include \"" + (i + 1) + ".h\"\n");
    expect_contains(messages_of("#include \"2.h\""), "Program too large");
}

void test_bad_includes() {
    write_file("/tmp/open.h", "#if 1\n/* never closed", 1);
    expect_refused(({
        ({ "#include a.h", "1: Missing leading \" or < in #include" }),
        ({ "#define M M\n#include M", "2: Missing leading \" or < in #include" }),
        ({ "#include \"a.h>", "1: Missing trailing \" or > in #include" }),
        ({ "#include <" + repeat_string("a", 924) + ">", "1: Include name too long." }),
        ({ "\n#include \"none.h\"\n", "2: Cannot #include none.h" }),
        ({ "#include \"sub\"", "1: Cannot #include sub" }),
        ({ "#include <>", "1: Cannot #include " }),
        ({ "#include \"open.h\"\n*/", "/tmp/open.h line 2: End of file in a comment" }),
    }));
}
