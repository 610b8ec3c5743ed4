// Errors are raised on known lines of generated sources, and the file and line that the master
// object recorded are compared with them. The sources mix includes, inheritance, very long lines
// and very many lines. Some functions fail on a different line when called again, so the order of
// the calls matters.
inherit "/test";

// Where the error of a call is reported to have happened.
private string place_of_error(object ob, string function_name) {
    mapping details;

    catch(call_other(ob, function_name));
    // Must follow the catch directly, since another error would replace the details.
    details = master()->query_last_error();
    return details["file"] + ":" + details["line"];
}

void test_lines_are_counted_per_file_through_includes() {
    object ob;

    write_file("/tmp/inner.h", "\n\nvoid inner() { error(\"!\"); }\n", 1);
    write_file("/tmp/outer.h", "void before() { error(\"!\"); }\n#include \"inner.h\"\n\n" +
                               "void after() { error(\"!\"); }\n", 1);
    write_file("/tmp/body.h", "\nif (n--) error(\"!\");\n", 1);
    ob = build("void first() { error(\"!\"); }\n#include \"outer.h\"\nint n = 1;\n" +
               "void split() {\n#include \"body.h\"\n\n    error(\"!\");\n}\n", "/tmp/main");

    expect(map(({ "first", "before", "inner", "after", "split", "split" }), (: place_of_error($(ob), $1) :)),
           ({ "/tmp/main.c:1", "/tmp/outer.h:1", "/tmp/inner.h:3", "/tmp/outer.h:4", "/tmp/body.h:2",
              "/tmp/main.c:7" }));
    // The three blank lines of the heir do not shift the lines of inherited code.
    expect(place_of_error(build("\n\n\ninherit \"/tmp/main\";"), "inner"), "/tmp/inner.h:3");
}

void test_a_line_of_more_than_255_bytes_of_code() {
    object ob = build("int n;\nvoid f() {\n" + repeat_string("n += 300; ", 60) + "if (n < 20000) error(\"!\");\n" +
                      "error(\"!\"); }", "/tmp/wide");

    expect(place_of_error(ob, "f"), "/tmp/wide.c:3");
    expect(place_of_error(ob, "f"), "/tmp/wide.c:4");
}

void test_lines_beyond_32767_in_a_table_beyond_65535_bytes() {
    object ob = build("int n;\n" + repeat_string("\n", 20000) + "mixed filler() { return ({\n" +
                      repeat_string("n,\n", 23000) + "}); }\nvoid f() { error(\"!\"); }", "/tmp/long");

    expect(place_of_error(ob, "f"), "/tmp/long.c:43004");
}
