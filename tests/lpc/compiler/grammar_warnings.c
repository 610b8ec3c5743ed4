// What compiles, but draws a warning under #pragma warnings.
inherit "/test";

#define UNUSED "Expression has no side effects, and the value is unused"

void expect_warning(string source, string warning) {
    string log = compile_messages("#pragma warnings\n" + source, "/tmp/warned");

    // The whole log is compared, so a second warning fails too, and a warning of 0 asks for
    // silence.
    expect(log, warning ? "/tmp/warned.c line 2: Warning: " + warning + "\n" : "", source);
    // A warning must not keep the object from loading.
    expect_true(find_object("/tmp/warned"), source);
}

void test_definitions() {
    expect_warning("int x;;", "Extra ';'. Ignored.");
    expect_warning("int f(int rest...);", "Variable to hold remainder of arguments should be an array.");
    expect_warning("int f(mixed rest...); int g(int *rest...);", 0);
    expect_warning("int f() { return; }", "Non-void functions must return a value.");
    expect_warning("mixed f() { return; } void g() { return; }", 0);
}

// An initial value is not a use of v, but a foreach variable or the w of a for loop may go unused.
// (i < 1) & i has one truth value and passes, while (i < 1) | !i has two and does not. catch() and
// i++ count as effects.
void test_code() {
    foreach (string code, string warning in ([
        "i + 1;": UNUSED,
        "if (i);": UNUSED,
        "for (i;;);": UNUSED,
        "i = (1, 2);": UNUSED,
        "i == 1;": "Value of conditional expression is unused",
        "catch(i); a[i++];": 0,
        "int v;": "Unused local variable 'v'",
        "{ int v = 1; }": "Unused local variable 'v'",
        "int v; foreach (v in a); for (int w = 0;;);": 0,
        "return i ? a : \"s\";": "Types in ?: do not match ( int array vs string ).",
        "return (i < 1) | !i;": "bitwise operation on boolean values.",
        "return (i < 1) & i;": 0,
        "return a[-1];": "A negative constant in arr[x] no longer means indexing from the end.  Use arr[<x]",
        "return a[0..-1];": "A negative constant as the second element of arr[x..y] no longer means "
                            "indexing from the end.  Use arr[x..<y]",
        "return (: \"f\" :);": "Function pointer returning string constant is NOT a function call",
    ])) {
        expect_warning("mixed f(int i, int *a) { " + code + " }", warning);
    }
}
