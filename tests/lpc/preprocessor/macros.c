// Defining and expanding macros.

inherit "/lpc/preprocessor/fixtures/sources";

#define MAX_MACRO "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"

string names(int count) {
    // Counts down, so names(3) is "p2, p1, p0".
    string *list = ({});

    while (count--) list += ({ "p" + count });
    return implode(list, ", ");
}

void test_definitions() {
    // Bodies are put in as text: A * 3 becomes 1 + 2 * 3, or 7. A continued line is joined without
    // a blank, so 1 and 2 make 12, and 12 + 3 + 1 is 16. With names(24) the first argument is p23
    // and the last p0, hence 5 - 1. The long sum has six lines of 341 ones and a final 1, or 2047.
    expect_values(({
        ({ "#  define A 1 + 2 // three", "A * 3", 7 }),
        ({ "#define A \"//\\\"/*\" /* gone */ \"!\"", "A", "//\"/*!" }),
        ({ "#define A '\"' // a quote", "A + 1", 35 }),
        ({ "#define A\\\n 1\\\n2 + \\\n 3 // gone", "A + 1", 16 }),
        ({ "#define A(x) \"http:\\\n//x\" + x", "A(1)", "http://x1" }),
        ({ "#define A (2)\n#define B() 3", "A * B()", 6 }),
        ({ "#define A 1\n#undef A\n#undef NONE\n#define A(x) x", "A(2)", 2 }),
        ({ "#define A( x , xx ) ({ x, xx, \"x @A\", 'x' })", "A(1, 2)", ({ 1, 2, "x @A", 'x' }) }),
        ({ "#define A(" + names(24) + ") p0 - p23", "A(1" + repeat_string(", 0", 22) + ", 5)", 4 }),
        ({ "#define A " + continued(repeat_string("1+", 341), 6) + "1", "A", 2047 }),
        ({ "#define if\n#define strlen(x) 7", "if strlen(\"\")", 7 }),
    }));
    // The file ends right after the backslash, and the definition is accepted as it stands.
    expect(messages_of("int a;\n#define A 1 \\"), "");
}

// A different parameter name or spacing is no change and brings no warning. After a real change
// the later text holds, so f() returns 2.
void test_redefinition_warns_only_of_a_change() {
    expect(messages_of("#pragma warnings\n#define A(x) x\n#define A(y)  y \n"), "");
    expect(messages_of("#pragma warnings\n#define A 1\n#define A 2\nint f() { return A; }"),
           "3: Warning: redefinition of #define A\n\n");
    expect("/tmp/source"->f(), 2);
}

void test_arguments() {
    string list = "#define L(a, b) ({ a, b })\n";

    // Commas inside strings, character constants, comments and nested brackets do not separate
    // arguments. (1, 2) is one argument whose value is 2. A call may begin in a macro's text and
    // end in the source, as OPEN shows.
    expect_values(({
        ({ list, "L /* c */ (\"a,)\\\"\", ',')", ({ "a,)\"", ',' }) }),
        ({ list, "L((1, 2), /* , */ ({ 3, // )\n 4 }))", ({ 2, ({ 3, 4 }) }) }),
        ({ list, "L(1,)", ({ 1 }) }),
        ({ list + "#define OPEN L(1,", "OPEN 2)", ({ 1, 2 }) }),
        ({ list + "#define OTHER L", "OTHER(1, 2)", ({ 1, 2 }) }),
        ({ list + "#define ID(x) x", "ID(L)(1, 2)", ({ 1, 2 }) }),
    }));
}

void test_quoting() {
    string quote = "#define STR(x) #x\n#define A 1\n";

    // # quotes the argument as written, with outer blanks removed. Passed on through VALUE, the
    // lone name A arrives as 1, while A + A arrives unchanged, and the two strings join to "1A +
    // A".
    expect_values(({
        ({ quote, "STR(  a  +\n b )", "a + b" }),
        ({ quote, "STR(f(\"a  b\"))", "f(\"a  b\")" }),
        ({ quote, "STR(A)", "A" }),
        ({ quote + "#define VALUE(x) STR(x)", "VALUE(A) + VALUE(A + A)", "1A + A" }),
    }));
}

void test_pasting() {
    string names = "int foobar = 1, x1 = 2, fooB = 3, foobarx1 = 4;\n#define A foo\n#define B bar\n";
    string paste = names + "#define CAT(a, b) a ## b";

    // Within a macro only the left name is expanded before pasting, so CAT(A, B) is fooB, or 3. In
    // plain source both are, so A##B is foobar, or 1. Expanded text is read again with what
    // follows it: MINUS-a becomes --a, which is 4, not 5.
    expect_values(({
        ({ paste, "({ CAT(foo, bar), CAT(x, 1), CAT(1, 2) })", ({ 1, 2, 12 }) }),
        ({ paste, "CAT(A, B)", 3 }),
        ({ names, "({ foo##bar, A##B, foo## B##x1, x##1 + x1 })", ({ 1, 1, 4, 4 }) }),
        ({ "#define F(x) \"a ## b\" x", "F(\"c\")", "a ## bc" }),
        ({ "#define MINUS -\nint a = 5;", "MINUS-a", 4 }),
    }));
}

void test_a_macro_does_not_expand_out_of_its_own_text() {
    // A name met inside its own expansion is left alone and means the variable or function. So v
    // is (1 + 1) and v * 10 + v is 22; f(1) turns into g(1 + 1), then f(1 + 1 * 2), which calls
    // the real f with 3. A name in an argument is no such case, so MAX may be nested in MAX.
    expect_values(({
        ({ "int v = 1;\n#define v (v + 1)", "v * 10 + v", 22 }),
        ({ "int a = 1, b = 2;\n#define a b\n#define b a", "({ a, b })", ({ 1, 2 }) }),
        ({ "#define strlen(x) (strlen(x) + 1)", "strlen(\"a\" + strlen(\"\"))", 3 }),
        ({ MAX_MACRO + "int v = 7;\n#define v MAX(v, 2)", "v", 7 }),
        ({ "int f(int n) { return n; }\n#define f(x) g(x + 1)\n#define g(x) f(x * 2)", "f(1)", 3 }),
        ({ MAX_MACRO, "MAX(MAX(1, MAX(9, 2)), MAX(3, 4))", 9 }),
    }));
}

void test_bad_definitions() {
    // Two of these lie one step past what test_definitions() accepts: 25 parameters instead of 24,
    // and a text of 4094 characters instead of 4093.
    expect_refused(({
        ({ "#define 1", "1: Invalid macro name" }),
        ({ "#define", "1: Invalid macro name" }),
        ({ "#define " + repeat_string("M", 256), "1: Name too long" }),
        ({ "#define M+1", "1: Illegal macro symbol" }),
        ({ "#define M(a,) a", "1: Invalid macro argument" }),
        ({ "#define M(a b) a", "1: Missing ',' in #define parameter list" }),
        ({ "#define M(" + names(25) + ")", "1: Too many macro arguments" }),
        ({ "#define M " + continued(repeat_string("1+", 341), 6) + "12", "7: Macro text too long" }),
        ({ "#define M \\\n" + repeat_string("1", 1020), "2: Line too long" }),
        ({ "#define M ## a", "1: '##' at start of macro definition" }),
        ({ "#define M(a) a ##", "1: '##' at end of macro definition" }),
        ({ "#define VARLO 1", "1: Illegal to redefine predefined value." }),
        ({ "#undef VARLO", "1: Illegal to #undef a predefined value." }),
        ({ "#undef", "1: Illegal # command" }),
    }));
}

void test_bad_calls() {
    string m = "#define M(a) a a\n";
    // 1000 characters with the newline. M doubles its argument, so the cases below meet different
    // limits: ten lines are too much for the argument itself, six for the doubled text of about
    // 12000, and just under five, doubled to nearly 10000, for the buffer it is put back into.
    string line = repeat_string("1", 999) + "\n";

    expect_refused(({
        ({ m + "int M;", "2: Missing '(' in macro call" }),
        ({ m + "M()", "2: Wrong number of macro arguments" }),
        ({ m + "M(" + names(25) + ")", "2: Wrong number of macro arguments" }),
        ({ m + "M(" + names(26) + ")", "2: Maximum macro argument count exceeded" }),
        ({ m + "M(\"a\nb\")", "2: Newline in string" }),
        ({ m + "M((1)\n", "3: Unexpected end of file" }),
        ({ m + "M(" + repeat_string(line, 10) + ")", "11: Macro argument overflow" }),
        ({ m + "M(" + repeat_string(line, 6) + ")", "8: Macro expansion overflow" }),
        ({ m + "M(" + repeat_string(line, 4) + line[2..] + ")", "7: Macro expansion buffer overflow" }),
        ({ "int a#b;", "1: Single '#' in identifier -- use '##' for token pasting" }),
        ({ "int " + repeat_string(repeat_string("a", 600) + "##\n", 2), "2: Pasted token is too long" }),
    }));
}

void test_macros_that_multiply_are_stopped() {
    // One C costs 1 + 100 * (1 + 249) = 25001 expansions. Two on separate lines pass, so the count
    // starts afresh; C A on one line makes 25002 and is refused.
    string names = "#define A\n#define B " + repeat_string("A ", 249) + "\n#define C " + repeat_string("B ", 100);
    // Each A leaves nearly 4000 blanks between two empty macros, and each B 500 times that. A
    // thousand B would come to almost two billion characters, with few expansions on any one line.
    string blanks = "#define E\n#define A E" + continued(repeat_string(" ", 990), 4) + "E\n#define B " +
                    repeat_string("A ", 500) + "\n";
    string calls = "";

    expect(messages_of(names + "\nC\nC\n"), "");
    // F0(F1)(F2) gives F1, which takes the next brackets and gives F2, and so on. There are only
    // 200 expansions, but each grows out of the result of the one before.
    for (int i = 0; i < 200; i++) calls += sprintf("#define F%d(x) x\n", i);
    calls += "F0";
    for (int i = 1; i < 200; i++) calls += sprintf("(F%d)", i);
    expect_contains(messages_of(calls + "(1)"), "Too many macro expansions");
    expect_refused(({ ({ names + "\nC A\n", "4: Too many macro expansions" }) }));
    expect_contains(messages_of(blanks + repeat_string("B\n", 1000)), "Program too large");
}
