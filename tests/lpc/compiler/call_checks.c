/* Compiles calls with wrong or fitting arguments and compares the compiler's messages. A row of
   expect_messages() is a source followed by the messages it must draw, so a source alone must
   compile in silence. Functions of the same source, inherited functions and efuns are covered in
   turn. parent() yields the inherit line for a program, to be put ahead of the heir's code. */
inherit "/lpc/compiler/fixtures/sources";

void test_calls_of_functions() {
    string declared = "class c { int m; } class d { int m; }\n" +
                      "void f(int a, string *b); varargs void v(int a); void rest(int a, string *b...);\n" +
                      "void takes(class c a); void g(mixed *any, float r, class d other) {\n";

    /* Each call becomes the body of g(), which declared leaves open for the brace added here.
       Classes c and d have equal members, yet do not pass for each other. */
    expect_messages(map(({
        ({ "f(r, any); f(0, 0); v(); v(1, 2); v(any..., \"\"); rest(1, 2, 3);" }),
        ({ "f(1);", "Wrong number of arguments to f", "    Expected: 2  Got: 1" }),
        ({ "f(any...);", "Illegal to pass a variable number of arguments to non-varargs function f", "" }),
        ({ "f(any, (int *)any);", "Bad type for argument 1 of f ( int vs array )",
           "Bad type for argument 2 of f ( string array vs int array )" }),
        ({ "rest(\"\");", "Bad type for argument 1 of rest ( int vs string )" }),
        ({ "takes(other);", "Bad type for argument 1 of takes ( class c vs class d )" }),
        ({ "takes(1);", "Bad type for argument 1 of takes ( class c vs int )" }),
    }), (: ({ $(declared) + $1[0] + "}" }) + $1[1..] :)));
    /* Two calls of an undefined function draw one message. */
    expect_messages(({
        ({ "#pragma no_strict_types\nvoid f(int a); g() { f(\"\", 2); }" }),
        ({ "#pragma no_strict_types\ng() { f(); } void h() { f(); }", "Function f undefined" }),
    }));
}

void test_an_heir_checks_arguments_only_against_saved_types() {
    /* Class other gives the heir a class ahead of c, and argument 1 must still match there. */
    string first = parent("first", "class other { int m; }");
    string source = "class c { int m; } void f(class c a, int b) {} void z(string s) {}";
    string calls = "void g() { f(new(class c), \"\"); z(\"\"); }";

    expect_messages(({
        ({ first + parent("forgetful", source) + calls }),
        ({ first + parent("careful", "#pragma save_types\n" + source) + calls,
           "Bad type for argument 2 of f ( int vs string )" }),
    }));
}

void test_calls_of_efuns() {
    expect_messages(({
        ({ "void f() { explode(\"a\"); }", "Too few arguments to explode" }),
        ({ "void f() { allocate(1, 2, 3); }", "Too many arguments to allocate" }),
        ({ "void f(mixed a) { sizeof(a...); }",
           "Illegal to pass variable number of arguments to non-varargs efun sizeof" }),
        ({ "void f(mixed a) { sprintf(a...); }", "Too few arguments to sprintf" }),
        ({ "void f() { explode(\"a\", 1); }", "Bad argument 2 to efun explode()" }),
        ({ "#pragma no_strict_types\nf() { explode(\"a\", 1); }" }),
    }));
    expect(file_name(), "/lpc/compiler/call_checks");
    /* set_heart_beat() gives no value, so a 0 must fill its place in the array. */
    expect(eval("({ 1, set_heart_beat(0), 2 })"), ({ 1, 0, 2 }));
}
