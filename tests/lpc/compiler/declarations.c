// Compiles conflicting, hidden and inherited declarations and checks the messages they draw, or
// runs the result where slots and values matter. Rows of expect_messages() hold a source and then
// its messages in order; parent() gives the inherit line that goes before an heir's code. The last
// two tests replace applies of the master and the text of /simul_efun.c, which other programs
// share.
inherit "/lpc/compiler/fixtures/sources";

#define WARN "#pragma warnings\n"
#define LOOSE "#pragma no_strict_types\n"

// A second body is an error, but a prototype after the body is not. In the last row the untyped
// prototype replaces the typed one, so f(1, 2, 3) is not checked.
void test_functions() {
    expect_messages(({
        ({ "void f() {} void f() {}", "Redeclaration of function f." }),
        ({ WARN "void f() {} void f();" }),
        ({ WARN "void f(int a); void f() {}",
           "Warning: Number of arguments disagrees with previous definition." }),
        ({ WARN "varargs void f(int a); void f() {}" }),
        ({ WARN "int *f(); string f() {}",
           "Warning: Previous function prototype does not match current function in return type ( int array vs string )" }),
        ({ WARN "int f() {} string f();",
           "Warning: Previous function declaration does not match current function in return type ( int vs string )" }),
        ({ WARN LOOSE "g() { f(); } void f() {}", "Warning: Called function not compiled with type testing." }),
        ({ "void f() { g(); g(); } void g() {}", "Undefined function g" }),
        ({ LOOSE "void f(string a); f(a, b, c); void g() { f(1, 2, 3); }" }),
    }));
}

// The inner block closes first, so c is reported before a; the unused parameter p draws nothing.
void test_variables() {
    expect_messages(({
        ({ WARN "int n; string n;", "Warning: Redeclaration of global variable 'n'." }),
        ({ "nomask int n; int n;", "Illegal to redefine 'nomask' variable \"n\"" }),
        ({ WARN "int f(int p) { int a, b; { int c; } return b; }",
           "Warning: Unused local variable 'c'", "Warning: Unused local variable 'a'" }),
        ({ "void f() { { int a; } a = 1; }", "Undefined variable 'a'", "Illegal lvalue" }),
    }));
}

// A save file has one line for each name, and the first of two globals of that name owns it.
void test_a_redeclared_global_is_not_saved() {
    object ob = build(parent("first_n", "int n = 1; int parents() { return n; }") + "int n = 2;\n" +
                      "void save() { save_object(\"/tmp/twice\"); }\n" +
                      "void restore() { restore_object(\"/tmp/twice\"); } int own() { return n; }");
    string heading = "#" + file_name(ob) + ".c\n";

    ob->save();
    expect(read_file("/tmp/twice.o"), heading + "n 1\n");
    // The 1 makes write_file() replace the text instead of adding to it. The restored 5 has to
    // reach the parent's n and leave the heir's 2 alone.
    write_file("/tmp/twice.o", heading + "n 5\n", 1);
    ob->restore();
    expect(({ ob->parents(), ob->own() }), ({ 5, 2 }));
}

void test_a_local_has_its_own_slot_after_a_block_and_after_inline_code() {
    // The inline function has an a and a c of its own. If they shared the slots of f(), the call
    // could still give 9 + 1 = 10, but the outer variables would be at risk.
    object ob = build("mixed f(int a) { { int b = 2; } { int c = 3;\n" +
                      "function g = function(int c) { int a = 9; return a + c; };\n" +
                      "return ({ a, c, evaluate(g, 1) }); } }");

    expect(ob->f(1), ({ 1, 3, 10 }));
}

void test_what_an_heir_may_not_touch() {
    string base = parent("base", "private int n; private void f() {} nomask void g() {} int h() {}");
    // A private inherit closes even the public h() of base to programs that inherit closed.
    string closed = parent("closed", "private " + base);

    // The name before :: must match a whole parent name, so ase:: does not find base. An inherit
    // line after k() comes too late for the call of h() in it.
    expect_messages(({
        ({ base + "int k() { return n; }", "Illegal to use private variable 'n'" }),
        ({ "public " + base + "int k() { f(); return n; }", "Illegal to use private variable 'n'" }),
        ({ LOOSE + base + "k() { f(); }", "Illegal to call inherited private function 'f'" }),
        ({ closed + "void k() { h(); }", "Illegal to call inherited private function 'h'" }),
        ({ base + "void k() { ::f(); }", "Called function is private." }),
        ({ closed + "void k() { ::h(); }", "Called function is private." }),
        ({ base + "void k() { ::nowhere_else(); }", "No such inherited function ::nowhere_else" }),
        ({ base + "void k() { ase::h(); }", "No such inherited function ase::h" }),
        ({ base + "void g() {}", "Illegal to redefine 'nomask' function \"g\"" }),
        ({ base + base, "Illegal to redefine 'nomask' function \"g\"" }),
        ({ WARN + base + "string h() {}",
           "Warning: Function inherited from '/tmp/base.c' does not match current function in return type ( int vs string )" }),
        ({ "void k() { h(); }\n" + base, "Undefined function h" }),
    }));
}

// The parent inherited later supplies f(). For via, two, via each neighbouring pair draws a
// warning, the last pair first. Private functions draw none, nor does an f() that the heir defines
// itself.
void test_one_function_from_two_parents() {
    string one = parent("one", "void f() {} private void g() {}");
    string two = parent("two", "void f() {} private void g() {}");
    string via = parent("via", one);

    expect_messages(({
        ({ one + two }),
        ({ WARN + one + two + "void f() {}" }),
        ({ WARN + one + two,
           "Warning: f() inherited from both /tmp/two.c and /tmp/one.c; using the definition in /tmp/two.c." }),
        ({ WARN + via + two + via,
           "Warning: f() inherited from both /tmp/one.c (via /tmp/via.c) and /tmp/two.c; using the definition in /tmp/via.c.",
           "Warning: f() inherited from both /tmp/two.c and /tmp/one.c (via /tmp/via.c); using the definition in /tmp/two.c." }),
    }));
}

// Through a mixed value a member is found by name alone. That works for a, which is the first int
// in both c and d, but b is second in c and first in d.
void test_classes() {
    string pair = parent("pair", "class c { int a, b; }");

    expect_messages(({
        ({ pair + parent("same", "class c { int a, b; }") }),
        ({ pair + parent("short", "class c { int a; }"), "Definitions of class 'c' differ in size." }),
        ({ pair + parent("turned", "class c { int b, a; }"), "Definitions of class 'c' disagree." }),
        ({ pair + parent("typed", "class c { int a; float b; }"), "Definitions of class 'c' disagree." }),
        ({ pair + "int f(class c v) { return v->z; }", "Class 'c' has no member 'z'" }),
        ({ pair + "int f(mixed v) { return v->z; }", "No class in scope has no member 'z'" }),
        ({ pair + "class d { int a; } int f(mixed v) { return v->a; }" }),
        ({ pair + "class d { int b; } int f(mixed v) { return v->b; }",
           "More than one class in scope has member 'b'; use a cast to disambiguate" }),
        ({ pair + "mixed v = new(class c, b: 1, b: 2);", "Redefinition of member 'b' in instantiation of class  'c'" }),
    }));
}

void test_overlapping_cases_are_named_by_file_and_line() {
    write_file("/tmp/label.h", "\ncase 3:\n", 1);
    expect(compile_messages("void f() { switch (1) {\ncase 1..5:\n#include \"label.h\"\ncase 6..9: } }\nint n = \"\";",
                            "/tmp/cases"),
           "/tmp/cases.c line 4: Overlapping cases: tmp/label.h:2 and tmp/cases.c:2.\n" +
           "/tmp/cases.c line 5: Type mismatch ( int vs string ) when initializing n\n");
    expect(messages_of("void f() { switch (1) { case 1: case 1: } }"), "");
}

// Ten errors are made, and the log must stop after six.
void test_six_errors_are_logged() {
    expect(messages_of(numbered("void f@() {} void f@() {}\n", 10)) + "\n",
           numbered("Redeclaration of function f@.\n", 6));
}

void test_type_checks_do_not_carry_over_from_the_last_file() {
    // A typed function turns type checks on; if they stayed on, 1 + ({}) in the next source would
    // draw a message.
    build("int f() {}");
    expect(messages_of("mixed m = 1 + ({});"), "");
}

void test_the_master_cannot_disturb_a_compile() {
    string base = parent("moving", "int n = 4; int f() { return n; }");
    // The array is shared with the function below, which can thus hand back the caught error.
    mixed *problems = ({ 0 });

    write_source("", "/tmp/unloaded");
    on_apply("log_error", (: $(problems)[0] = catch(load_object("/tmp/unloaded")) :));
    // The second n draws a warning, which makes the driver call log_error in the middle of the
    // compile.
    build(WARN "int n; int n;");
    expect(problems[0], "*Object cannot be loaded during compilation.\n");

    // The parent is swapped out, and later destructed, while its heir compiles; the heir must
    // still find n as 4.
    on_apply("log_error", (: swap(find_object("/tmp/moving")) :));
    expect(build(WARN + base + "int n;")->f(), 4);
    on_apply("log_error", (: destruct(find_object("/tmp/moving")) :));
    expect(build(WARN + base + "int n;")->f(), 4);

    on_apply("error_handler", (: 0 :));
    on_apply("log_error", (: error("The master fails.\n") :));
    on_apply("domain_file", (: error("The master fails.\n") :));
    catch(build("broken"));
    // domain_file is given back first, so the eval shows whether the failed compile left the
    // compiler usable.
    on_apply("domain_file", 0);
    expect(eval("1"), 1);
}

// So many of them that an heir would pass the limit if its parent's copies counted again.
void test_the_classes_of_the_simulated_efuns_are_known_everywhere() {
    string before = read_file("/simul_efun.c");

    // 39 fillers and spot make 40 classes.
    write_file("/simul_efun.c", numbered("class filler@ { int n; }\n", 39) +
                                "class spot { int x, y; } class spot origin_spot() { return new(class spot, y: 6); }\n");
    destruct(find_object("/simul_efun"));
    // y is the second member of spot but the first of own, so the 6 depends on the heir knowing
    // the class that origin_spot() returns.
    expect(build(parent("own", "class own { int y; }") + "int f() { return origin_spot()->y; }")->f(), 6);
    write_file("/simul_efun.c", before, 1);
}
