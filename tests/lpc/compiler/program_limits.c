// setting: maximum evaluation cost : 50000000
// setting: maximum string length : 2000000
inherit "/lpc/compiler/fixtures/sources";

#define TOO_LARGE "Program too large"
#define TOO_MANY_LOCALS "Too many local variables"
#define TOO_MANY_GLOBALS "Too many global variables"

// Parameters and locals share the 25 slots, so one parameter and 24 locals just fit. The blocks of
// the second case stand side by side, yet the 26th local is refused, so closing a block does not
// lower the count. Parameters 26 and 27 of the third case bring one message each, and the call is
// still checked against all 27. A function literal has slots of its own: f and its eight literals
// hold 25 locals each.
void test_a_function_has_25_slots() {
    expect_messages(({
        ({ "void f(int p) {" + numbered("int a@;", 24) + "}" }),
        ({ "void f() {" + numbered("{ int a@; }", 26) + "}", TOO_MANY_LOCALS }),
        ({ "void f(" + numbered("int a@, ", 26) + "int z) { f(); }", TOO_MANY_LOCALS, TOO_MANY_LOCALS,
           "Wrong number of arguments to f", "    Expected: 27  Got: 0" }),
        ({ "mixed f() {" + numbered("int a@;", 25) +
           repeat_string("return function() {\n" + numbered("int a@;", 25), 8) + repeat_string("};", 8) + "}" }),
    }));
}

void test_code_can_reach_256_globals() {
    string full = numbered("int g@;\n", 256);

    expect(build(full + "int f() { g255 = 7; return g255 + g254; }")->f(), 7);
    // Declaring g0 a second time is accepted by itself. The message comes once the new g0 is given
    // a value or used.
    expect_messages(({
        ({ full + "int more;", TOO_MANY_GLOBALS }),
        ({ full + "int g0;" }),
        ({ full + "int g0 = 1;", TOO_MANY_GLOBALS }),
        ({ full + "int g0; void f() { foreach (g0 in ({})); }", TOO_MANY_GLOBALS }),
        ({ repeat_string(parent("full", full), 2) + "void f() { g0++; }", TOO_MANY_GLOBALS }),
    }));
    expect(compile_messages(full + "int g0;\nint f() { return g0; }\n\n", "/tmp/late"),
           "/tmp/late.c line 258: " TOO_MANY_GLOBALS "\n");
}

void test_a_program_has_64_classes() {
    // The same class inherited twice counts once: 60, the same 60 again and 4 more make 64, which
    // is still allowed, while 60 and 5 make 65.
    string sixty = parent("sixty", numbered("class a@ { int m; }\n", 60));

    expect_messages(({
        ({ sixty + sixty + parent("four", numbered("class b@ { int m; }\n", 4)) }),
        ({ sixty + parent("five", numbered("class b@ { int m; } class b@ v@;\n", 5)),
           "Too many classes, max is 64.", "" }),
    }));
}

// Each "n ^" is three bytes of code, and each "~" one.
private string code_of_size(int bytes) {
    // The rest of the source takes six bytes, hence the two triples left out. For 65536 one "~"
    // and 21843 pairs give 1 + 65529 + 6. A size below 6 would ask for a negative repeat count.
    return "int n; int f() { return " + repeat_string("~", bytes % 3) + "(-n" +
           repeat_string("^ n\n", bytes / 3 - 2) + "); } void g() {} void h() {}\n";
}

void test_a_program_has_65535_bytes_of_code() {
    expect(program_info(build(code_of_size(65535)))["code size"], 65535);
    expect_messages(({
        ({ code_of_size(65536), TOO_LARGE }),
        ({ "int n; void f() { if (n) n = -n" + repeat_string("^ n\n", 22000) + "; }",
           "branch limit exceeded in if, near line 22001", TOO_LARGE }),
    }));
}

void test_inline_code_in_the_upper_half_of_a_program() {
    // The 40000 bytes in front put both inline functions beyond 32767, where an offset read as a
    // signed 16-bit number would be negative. The sum is (1 + 1) + 3 * 10.
    object ob = build(code_of_size(40000) + "mixed late() { return evaluate((: $1 + 1 :), 1) +\n" +
                      "evaluate(function(int a) { return a * 10; }, 3); }");

    expect(ob->late(), 32);
}

void test_long_chains_never_overflow_the_native_stack() {
    foreach (string pragma in ({ "", "#pragma optimize\n" })) {
        string start = pragma + "mixed f(mixed n) { return n";

        expect(build(start + repeat_string("+ n\n", 20000) + "; }")->f(1), 20001, pragma);
        expect(build(start + repeat_string("|| n\n", 10000) + "|| 7; }")->f(0), 7, pragma);
        // The start already ends in n, so this makes 20001 times n++ with commas between. The last
        // one yields its value from before the increment, 20000.
        expect(build(start + "++" + repeat_string(", n++\n", 20000) + "; }")->f(0), 20000, pragma);
        expect(build(pragma + repeat_string("void f();\n", 100000) + "int g() { return 1; }")->g(), 1);
        foreach (string link in ({ "[0]\n", "->f()\n", "== 0\n", "[1..2]\n", "+ n\n" })) {
            expect(messages_of(start + repeat_string(link, 100000) + "; }"), TOO_LARGE, pragma + link);
        }
    }
    expect_messages(({
        ({ "mixed f(int n) { return __TREE__ (n" + repeat_string("+ n\n", 100000) + "); }", TOO_LARGE }),
        ({ "mixed f() { return " + repeat_string("__TREE__ (", 50) + "1" + repeat_string(")", 50) + "; }",
           TOO_LARGE }),
    }));
}

void test_a_string_is_counted_however_often_it_is_used() {
    // The array in f uses "kept" 65536 times, one more than a 16-bit count can hold, and g must
    // still find it whole afterwards.
    object ob = build("string f() { return ({ \"kept\"\n" + repeat_string(", \"kept\"\n", 65535) +
                      "})[0]; } string g() { return \"kept\" + \"!\"; }");

    expect(({ ob->f(), ob->g() }), ({ "kept", "kept!" }));
    expect(messages_of("void f() { ({\n" + numbered("\"s@\",\n", 65535) + "}); }"), TOO_LARGE);
}

// More objects and pointers share one program than a 16-bit count can hold.
private mixed *many(function make) {
    // Five lists of 13108 make 65540 elements, and lists[4][13107] is the last.
    mixed *lists = ({});

    for (int i = 0; i < 5; i++) lists += ({ map(allocate(13108), make) });
    return lists;
}

void test_a_program_outlives_65536_users() {
    string name = write_source("int f() { return 7; } function make() { return (: f :); }", "/tmp/shared");
    object ob = load_object(name);
    mixed *clones = many((: clone_object($(name)) :));
    mixed *pointers = many((: $(ob)->make() :));

    // The clones must keep the program alive when ob goes. The pointers made by ob fail all the
    // same, because their owner is gone.
    destruct(ob);
    expect(({ clones[4][13107]->f(), check_memory() }), ({ 7, "Performing memory tests ...\n" }));
    clones = 0;
    expect(check_memory(), "Performing memory tests ...\n");
    expect(error_of(pointers[0][0]), "Owner (/tmp/shared) of function pointer is destructed.\n");
}

// Each file inherits the one before it so many times. Returns the statements for the next.
private string chain(string name, string root, int times, int length) {
    // Each step multiplies what is inherited. With 64 variables, times 2 and length 10, the last
    // file written holds 64 * 2^9 = 32768, and the returned statements bring in twice that.
    string statements = repeat_string(parent(name + "0", root), times);

    for (int i = 1; i < length; i++) statements = repeat_string(parent(name + i, statements), times);
    return statements;
}

void test_inherits_cannot_outgrow_the_tables() {
    string small = parent("small", "int f() { return 3; }");

    // The 255 empty files and small make 256 inherits, and ::f() must reach the last of them.
    expect(build(repeat_string(parent("empty", ""), 255) + small + "int g() { return ::f(); }")->g(), 3);
    expect_messages(({
        ({ repeat_string(small, 257), TOO_LARGE }),
        ({ chain("variables", numbered("int g@;", 64), 2, 10), TOO_LARGE }),
        ({ chain("functions", numbered("void f@() {}\n", 64), 2, 9), TOO_LARGE }),
        ({ chain("wide", "", 2, 16), TOO_LARGE }),
        ({ chain("deep", "", 1, 257), TOO_LARGE }),
    }));
}
