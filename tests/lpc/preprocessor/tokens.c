// Literals, operators and comments.

inherit "/lpc/preprocessor/fixtures/sources";

// A row holds text for the top of the source, an expression and the value expected of it.
void test_numbers() {
    // A leading 0 does not mean octal: 010 is 10. Numbers too large stop at 2147483647, and the
    // minus is applied afterwards, so -2147483648 gives -2147483647. In s[1..5] the 1 must not
    // swallow a dot and become a float: "bcdef" and "fg" make "bcdeffg".
    expect_values(({
        ({ "", "({ 0, 010, 0x1F, 0XfF })", ({ 0, 10, 31, 255 }) }),
        ({ "", "({ 0x80000000, 0xFFFFFFFFFFFFFFFFF })", ({ 2147483647, 2147483647 }) }),
        ({ "", "({ 4294967297, -2147483648 })", ({ 2147483647, -2147483647 }) }),
        ({ "", "({ 1.5 * 2, 2., 0.25 * 8 })", ({ to_float(3), to_float(2), to_float(2) }) }),
        ({ "", "1" + repeat_string("0", 60) + ".0 > 3000000000.0", 1 }),
        ({ "", "0." + repeat_string("0", 60) + "1 == 0.0", 1 }),
        ({ "string s = \"abcdefg\";", "s[1..5] + s[5..]", "bcdeffg" }),
    }));
}

void test_character_constants() {
    // An escape above 255, or \x without digits, gives 'x', which is 120, while \q gives plain q.
    // Escapes yield 0 to 255, but a raw byte is signed: octal 351 is 233, read as 233 - 256 = -23.
    expect_values(({
        ({ "", "({ 'a', '\"', ''' })", ({ 97, 34, 39 }) }),
        ({ "", "({ '\\n', '\\t', '\\r', '\\b', '\\a', '\\e' })", ({ 10, 9, 13, 8, 7, 27 }) }),
        ({ "", "({ '\\'', '\\\"', '\\\\', '\\\n' })", ({ 39, 34, 92, 10 }) }),
        ({ "", "({ '\\0', '\\101', '\\0000377', '\\x41', '\\xff' })", ({ 0, 65, 255, 65, 255 }) }),
        ({ "", "({ '\\400', '\\x100', '\\x', '\\q' })", ({ 120, 120, 120, 113 }) }),
        ({ "", "'\351'", -23 }),
    }));
}

void test_strings() {
    string longest = repeat_string("x", 511);

    // A bare newline stays in the string and one after a backslash disappears. Neighbouring
    // literals are joined, each only up to its zero byte, so "b\0c" adds just b and the row gives
    // "abd".
    expect_values(({
        ({ "", "\"\\101\\x41 \\777\\q\\8\"", "AA xq8" }),
        ({ "", "\"one\ntwo\\\nthree\"", "one\ntwothree" }),
        ({ "", "\"/* kept */ // too\"", "/* kept */ // too" }),
        ({ "", "\"" + longest + "\\\n" + longest + "\"", longest + longest }),
        ({ "", "\"a\" \"\" \"b\\0c\" \"d\"", "abd" }),
        ({ "", repeat_string("\"0123456789\"\n", 5000), repeat_string("0123456789", 5000) }),
    }));
}

void test_the_longest_operator_wins() {
    // a+++b is a++ + b: 5 + 2 = 7, leaving a at 6, and a---b then gives 6 - 2 = 4. The chain of
    // assignments relies on elements being evaluated from left to right. The last row is the
    // exception to the longest match: "(::" has to split into "(" and "::", not "(:" and ":".
    expect_values(({
        ({ "int a = 5, b = 2;", "({ a+++b, a, a---b, a })", ({ 7, 6, 4, 5 }) }),
        ({ "int a = 6;", "({ a<<=2, a>>=1, a|=1, a&=7, a^=3, a*=4, a/=3, a%=5, a+=4, a-=1 })",
           ({ 24, 12, 13, 5, 6, 24, 8, 3, 7, 6 }) }),
        ({ "int a = 1, b = 2;", "({ a<b, a<=a, a>b, a>=a, a==b, a!=b, a&&b, a&b, a||b, a|b })",
           ({ 1, 1, 0, 1, 0, 1, 2, 0, 1, 3 }) }),
        ({ "", "(  { 1, (\n[ 2 : 3 ]) })", ({ 1, ([ 2 : 3 ]) }) }),
        ({ "inherit \"/test\";", "(::same(1, 1))", 1 }),
    }));
}

void test_a_name_alone_in_a_function_pointer_is_a_reference_to_it() {
    string twice = "int twice(int n) { return 2 * n; }\n";

    // What follows the name decides: at ":)" or a comma it can be a reference, otherwise an
    // expression starts. A variable changes that: (: v, 1 :) is a comma expression worth 1. With a
    // variable called sizeof, the name alone gives 3, yet with an argument the efun still runs and
    // gives 2.
    expect_values(({
        ({ twice, "({ functionp((: twice :)), functionp((:\ntwice\n, 1 :)) })", ({ 0x42, 0x52 }) }),
        ({ "", "({ functionp((: sizeof :)), functionp((:simul_double:)) })", ({ 3, 4 }) }),
        ({ twice + "#define NAME twice", "functionp((: NAME :))", 0x42 }),
        ({ twice, "functionp((: tw##ice :))", 0x42 }),
        ({ twice, "evaluate((: twice(4) :))", 8 }),
        ({ "int v = 3;", "evaluate((: v, 1 :))", 1 }),
        ({ "int sizeof = 3;", "({ evaluate((: sizeof :)), evaluate((: sizeof, \"ab\" :)) })", ({ 3, 2 }) }),
        ({ "inherit \"/test\"; int test;", "evaluate((: test::same(1, 1) :))", 1 }),
    }));
}

void test_comments() {
    expect(messages_of("int a; /* one\n* / \377 **/ int b; // \377 */\nint f() { return b; } // end"), "");
    expect("/tmp/source"->f(), 0);
    // Calling a function that does not exist also gives 0, so the line above proves nothing
    // without this one.
    expect_true(function_exists("f", find_object("/tmp/source")));
}

void test_a_name_means_nothing_in_the_next_compile() {
    string stem = repeat_string("long", 10);

    // The order of rows matters. The two long names differ only in their last letter: 1 * 10 + 2 =
    // 12. The second row takes over three efun names, 1 + 2 + 3 = 6, and the third needs the efuns
    // back: 2 + 3 + 4 = 9.
    expect_values(({
        ({ "int " + stem + "a = 1, " + stem + "b = 2;", stem + "a * 10 + " + stem + "b", 12 }),
        ({ "int strlen = 1; int keys() { return 2; }\n#define values 3", "strlen + keys() + values", 6 }),
        ({ "", "strlen(\"ab\") + keys(([ 3 : 4 ]))[0] + values(([ 3 : 4 ]))[0]", 9 }),
    }));
    expect_contains(messages_of("int f() { return " + stem + "a; }"), "Undefined variable");
    expect_contains(messages_of("int f() { return _this_object(); }"), "Undefined function");
}

void test_warnings() {
    mapping rows = ([
        "int a = '\\400';" : "Illegal character constant.",
        "int a = '\\x100';" : "Illegal character constant.",
        "string a = \"\\400\";" : "Illegal character constant in string.",
        "string a = \"\\x100\";" : "Illegal character constant.",
        "string a = \"\\xg\";" : "\\x must be followed by a valid hex value; interpreting as 'x' instead.",
        "string a = \"\\q\";" : "Unknown \\ escape.",
        "/* a /* b */ int a;" : "/* found in comment.",
    ]);

    foreach (string source, string warning in rows) {
        expect(messages_of(source), "", source);
        expect(messages_of("#pragma warnings\n" + source), "2: Warning: " + warning + "\n", source);
    }
}

void test_every_newline_is_counted_once() {
    foreach (string two_newlines in ({
        "string a = \"\n\\\n\";",
        "int a = '\\\n' + '\n';",
        "/*\n\n*/",
        "mixed a = (\n\n1);",
        "mixed a = (:\nsizeof\n:);",
        "mixed a = (:\nsizeof\n(\"\") :);",
        "string a = @END\ntext\nEND;",
        "string a = @END\nEND\n;",
        "string *a = @@END\ntext\nEND;",
        "#define A /*\n*/ 1\n",
        "#define A \\\n1\n",
        "#if 0\n#endif\n",
        "#define F(x) x x\nstring a = F(\"\\\n\");",
        "#define F(x)\nF(\n)",
    })) {
        expect(messages_of("\n" + two_newlines + "\n#error"), "5: error\n\n", two_newlines);
    }
}
