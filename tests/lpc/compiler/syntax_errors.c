// Recovering from bad syntax, the limits on nesting, and what a failed compile leaves behind.
inherit "/test";

// The log_error apply sets this during a build, and the test that installs it reads it afterwards.
int memory_at_warning;

// Each as "line: message".
string *messages_of(string source) {
    // The prefix can be cut by its length because the source is always compiled under the name
    // /tmp/bad.
    return map(explode(compile_messages(source, "/tmp/bad"), "\n"),
               (: $1[strlen("/tmp/bad.c line ")..] :));
}

void expect_working_compiler(mixed row) {
    // This uses what a failed compile could leave damaged: a global, a class, a foreach variable,
    // a switch, an inline function, and the names strlen and evaluate. For f(1) the switch makes a
    // 4, evaluate gives 2 * 4 = 8, and the length of "0" adds 1.
    object ob = build("int g = 2; class c { int n; }\n"
                      "int f(int a) { foreach (int b in ({ 3 })) switch (b) { case 3: a += b; }\n"
                      "return evaluate((: $1 * $(a) :), g) + strlen(new(class c, n: 0)->n + \"\"); }");

    expect(ob->f(1), 9, row);
}

void test_what_is_not_in_the_language() {
    foreach (string source in ({
        ";", "int x;;;", "asm", "void f() { switch (1) {} }", "void f() { switch (1) { f(); } }",
        "int x = 1 ? 2, 3 : 4;", "void f() { switch (1) { case -(1): } }", "mixed x = ({ , });",
        "inherit \"a\" + \"b\" forgot",
    })) {
        // Only the first message is compared, since an error may bring others after it.
        expect(messages_of(source)[0], "1: syntax error", source);
    }
}

void test_the_parse_goes_on_after_an_error() {
    expect(messages_of("void f() {\n) junk;\n}\nvoid g() {\nbreak;\n}"),
           ({ "2: syntax error", "5: break statement outside loop" }));
    expect(messages_of("int f()\nint g() { continue; }"),
           ({ "2: syntax error", "2: continue statement outside loop" }));
    expect(messages_of("void f(int c) { 1 = c; }"), ({ "1: syntax error", "1: Illegal LHS" }));
}

void test_an_unknown_name_is_reported_once() {
    // x is used twice and g called three times, but each is reported once. The definition of g at
    // the end comes too late for the calls.
    expect(messages_of("void f() { g(x); x = g(1) + g(1, 2); } int g() {}"),
           ({ "1: Undefined variable 'x'", "1: Undefined function g" }));
}

void test_a_failed_compile_leaves_nothing_behind() {
    // Each source breaks off while something is still open or in force: locals that hide strlen or
    // evaluate, nested blocks, switches, inline functions, a class, or a default of private. If
    // any of it stayed, the check below would fail. The third source has 28 locals, which is more
    // than a function may have.
    foreach (string source in ({
        "void f(int strlen, int strlen) {}",
        "void f() { { int a, strlen; f(); int b; } }",
        "void f() { { int a; { int " + implode(explode("bcdeghijklmnopqrstuvwxyzABC", ""), ", ") + "; } } }",
        "void f(int a) { switch (a) { case 1: switch (a) { case \"s\": ) = 1; } } }",
        "mixed g = (: $( (: $( ) = 1 :);",
        "mixed g = (: function(int evaluate) { while (1) catch { (: ",
        "mixed g = " + repeat_string("(: ", 12) + "1" + repeat_string(" :)", 12) + ";",
        "mixed g = " + repeat_string("(: $( ", 12) + "function() {}" + repeat_string(" ) :)", 12) + ";",
        "class c { class c next; int strlen",
        "private: string f() {",
    })) {
        // A source that compiled after all would prove nothing about recovery, so there must be a
        // message.
        expect_true(compile_messages(source) != "", source);
        expect_working_compiler(source);
    }
}

// Every prefix of a source that has most of the language in it.
void test_a_file_may_end_anywhere() {
    string source = "inherit \"/test\"; class c { int n; } static mixed g = (: $1 + $(2) :);\n"
                    "mixed f(int a, mixed *r...) { class c v = new(class c, n: 1); for (int i = 0; i < 2; i++)\n"
                    "switch (a) { int z; case 1..2: default: catch { foreach (int k, g in ([ 1: 2 ])) break; }; }\n"
                    "return function(string s) { return sscanf(s, \"%s\" \"x\", s) ? ::same(s[1..], g) : (: efun::time :); }; }";

    expect(compile_messages(source), "");
    // The messages do not matter here. A cut can fall inside a string, a name or an open block,
    // and the compiler only has to come back from it.
    for (int length = 1; length < strlen(source); length++) compile_messages(source[0..length - 1], "/tmp/cut");
    expect_working_compiler(0);
}

string nested(int depth) {
    return "int f() { return\n" + repeat_string("(\n", depth) + "1" + repeat_string(")\n", depth) + "; }";
}

// The parser holds 599 states: one for each parenthesis or statement, and fifteen for the rest here.
void test_nesting_is_limited() {
    // 584 parentheses and the other fifteen states make 599, so one more overflows.
    expect(build(nested(584))->f(), 1);
    expect_compile_error(nested(585), "parser stack overflow");
    expect(build("int f(int n) {" + repeat_string("n++;\n", 584) + "return n; }")->f(0), 584);
    expect_compile_error("int f(int n) {" + repeat_string("n++;\n", 585) + "return n; }", "parser stack overflow");
}

// A chain that is read from left to right is not nested, so it can be of any length.
void test_long_chains() {
    string unused = write_source("int f(mixed n) { n");

    // Without a third argument write_file appends, so the source grows by 100000 links in all.
    for (int i = 0; i < 10; i++) write_file(unused + ".c", repeat_string("+ n\n", 10000));
    write_file(unused + ".c", "+ n++; return n; }");
    // The value of the sum is not used, so a chain far too long for one program still compiles.
    // The n++ at its end must be kept, which is why f(1) gives 2.
    expect(load_object(unused)->f(1), 2);
    expect_compile_error("void f(mixed n) { n" + repeat_string("[0]\n", 40000) + "; }", "Program too large");
    expect_compile_error("void f(mixed n) { n" + repeat_string("[0]\n", 40000) + "++; }", "Program too large");
}

int bytes_allocated() {
    int bytes;

    // The starred parts are matched but not stored: the text before the total, and the spaces in
    // front of the number.
    sscanf(malloc_status(), "%*stotal malloc'd:%*( *)%d", bytes);
    return bytes;
}

// The master hears of the warning at the end of the source, while the compiler still has its memory.
void test_a_long_sum_of_strings_takes_little_memory() {
    int before = bytes_allocated();

    on_apply("log_error", function() { memory_at_warning = bytes_allocated(); });
    expect(build("string f() { return \"\"" + repeat_string("+ \"0123456789\"\n", 3000) +
                 "; }\n#pragma warnings\n#warn")->f(), repeat_string("0123456789", 3000));
    // Keeping every partial sum would take 10 + 20 + ... + 30000 bytes, about 45 million. The
    // first comparison also fails if the apply was never called, since the variable would still be
    // 0.
    expect_true(memory_at_warning > before && memory_at_warning < before + 1000000);
}

// Each of these would be hours of work, or all the memory there is.
void test_macros_cannot_multiply_the_work_without_end() {
    string thousands = "#define B A A A A A A A A A A\n#define C B B B B B B B B B B\n"
                       "#define D C C C C C C C C C C\n";

    // D stands for 1000 times A. The 200 strings make 180000 characters, and copying them for each
    // of the 100000 additions would move 18 billion.
    expect_compile_error("#define A + \"\"\n#define S \"" + repeat_string("x", 900) + "\"\n" + thousands +
                         "string s = " + repeat_string("S ", 200) + repeat_string("D\n", 100) + ";",
                         "Program too large");
    // Here D D puts 2000 copies of five nested trees into the comma list.
    expect_compile_error("#define A __TREE__(__TREE__(__TREE__(__TREE__(__TREE__(1))))),\n" + thousands +
                         "int f() { return D D 1; }", "Program too large");
    expect_working_compiler(0);
}
