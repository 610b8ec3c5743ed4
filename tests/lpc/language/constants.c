// Compares what the compiler makes of constants with what the same operations give at run time.
// Most tests put source text together, compile it through eval() or build(), and hold the result
// against values computed here. The others check that shortcuts for literals keep side effects,
// and that constants convert as variables do.
inherit "/test";

private int calls;

private int count() {
    return ++calls;
}

void test_numbers_of_every_width_keep_their_value() {
    foreach (int n in ({ 0, 1, 63, 64, 255, 256, 32767, 32768, 100000, 2147483647 })) {
        // The lowest int is written as -n - 1, because its digits without the sign would exceed
        // the highest int.
        expect(eval(sprintf("({ %d, -%d, -%d - 1 })", n, n, n)), ({ n, -n, -n - 1 }), n);
    }
}

// The same operands as constants, which the compiler folds, and as arguments.
void test_folding_agrees_with_the_evaluator() {
    mixed *pairs = ({ ({ 7, 2 }), ({ -7, 2 }), ({ 1, 33 }), ({ -8, 1 }), ({ 2147483647, 3 }),
                      ({ -2147483647 - 1, -1 }) });

    foreach (string operator in ({ "+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>" })) {
        object ob = build("int f(int a, int b) { return a " + operator + " b; }");

        foreach (int *pair in pairs) {
            // The first operand is itself a small sum, so the pair 7, 2 becomes "(8 - 1) / 2".
            // This way the lowest int can be written as well, as (-2147483647 - 1).
            string folded = sprintf("(%d - 1) %s %d", pair[0] + 1, operator, pair[1]);

            // Adding 1 to the highest int would overflow, so it is written as it is.
            if (pair[0] == 2147483647) folded = sprintf("%d %s %d", pair[0], operator, pair[1]);
            expect(eval(folded), ob->f(pair[0], pair[1]), folded);
        }
    }
}

void test_the_size_of_a_literal_keeps_its_side_effects_and_counts_spreads() {
    int *three = ({ 1, 2, 3 });

    calls = 0;
    expect(sizeof(({ count(), 5, count() })), 3);
    expect(calls, 2);
    expect(sizeof(({})), 0);
    // The size can't be read off the literal, which shows two items: the spread brings three
    // values and the 4 one more.
    expect(sizeof(({ three..., 4 })), 4);
}

void test_a_declared_type_converts_constants_and_values_alike() {
    int three = 3;
    float half = 2.5;
    float from_constant = 3, from_value = three, from_zero = 0;
    int cut_constant = -2.5, cut_value = half, huge = 99999999999.0;

    expect(({ from_constant, from_value, from_zero }), ({ 3.0, 3.0, 0.0 }));
    // Both fractions are cut toward zero. The two large floats differ, but lie beyond the range of
    // int and must end up as the same number.
    expect(({ cut_constant, cut_value, huge }), ({ -2, 2, to_int(half * 99999999999.0) }));
    expect(({ sqrt(4), sqrt(three + 1), allocate(half) }), ({ 2.0, 2.0, ({ 0, 0 }) }));
}

// Folding frees slots of the string table, and this leaves one of them empty for good.
void test_strings_survive_the_folding_of_their_neighbours() {
    object ob = build("mixed f() { return ({ \"a\" + ({ \"b\", \"c\" })[0] }); }");

    expect(ob->f(), ({ "ab" }));
    // "x" and "y" are operands of a sum and also elements of their own, so dropping the operands
    // must not take the elements away.
    expect(eval("({ \"x\", \"x\" + \"y\", \"y\", \"x\" + \"x\", \"z\" })"), ({ "x", "xy", "y", "xx", "z" }));
    destruct(ob);
}

void test_long_runs_of_pushes_and_many_strings() {
    string source = "";
    mixed *expected = ({});

    // 300 is more than a byte can count, for the run of small numbers as for the strings.
    for (int i = 0; i < 300; i++) {
        source += (i % 64) + ",\n";
        expected += ({ i % 64 });
    }
    for (int i = 0; i < 300; i++) {
        source += "\"s" + i + "\",\n";
        expected += ({ "s" + i });
    }
    expect(eval("({" + source + "})"), expected);
}
