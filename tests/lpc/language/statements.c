// Conditions, loops, and the jumps out of them.
inherit "/test";

int counter;
mixed element;

void test_else_belongs_to_the_nearest_if() {
    string seen = "";

    foreach (int outer in ({ 0, 1 })) {
        foreach (int inner in ({ 0, 1 })) {
            // Each else pairs with the closest if before it, so this one belongs to the test of
            // inner. With outer 0 nothing is added. With outer 1, inner 0 adds "outer " and inner
            // 1 adds "both ".
            if (outer) if (inner) seen += "both "; else seen += "outer ";
        }
    }
    expect(seen, "outer both ");
}

void test_empty_branches() {
    int n = 0;

    // The test sees 0 but still leaves n at 1, so the next line must take its empty branch and
    // skip the assignment.
    if (n++) ;
    if (n) ; else n = 50;
    expect(n, 1);
    if (0 != n - 1) {} else n = 50;
    expect(n, 50);
}

void test_every_form_of_loop_test() {
    int i, limit = 3;
    string seen = "";

    for (i = 0; i < limit; i++) seen += "a";
    for (i = 0; i < 2; ++i) seen += "b";
    for (i = 0; i < limit - 2; i += 1) seen += "c";
    for (counter = 0; counter < 2; counter++) seen += "d";
    // The loop tests 2, 1 and then 0, so the body runs twice and the last decrement leaves -1.
    i = 2;
    while (i--) seen += "e";
    expect(i, -1);
    i = 2;
    while (--i) seen += "f";
    while (!i) i = 2;
    while (i != 0) i--, seen += "g";
    while (0) seen += "-";
    do seen += "h"; while (0);
    do seen += "i"; while (++i < 2);
    expect(seen, "aaabbcddeefgghii");
}

void test_break_and_continue() {
    string seen = "";
    int n;

    for (int i = 0;; i++) {
        if (i == 1) continue;
        if (i == 3) break;
        while (1) {
            seen += "" + i;
            break;
        }
    }
    do {
        // A continue in a do loop goes to the test, not to the top of the body. Rounds 1 and 2
        // skip the "x", and rounds 3 and 4 add it.
        if (++n < 3) continue;
        seen += "x";
    } while (n < 4);
    expect(seen, "02xx");
}

void test_a_switch_takes_the_break_but_not_the_continue() {
    string seen = "";

    foreach (int n in ({ 1, 2, 3, 4, 5 })) {
        switch (n) {
            // The switch has no use for a continue, so it goes on with the next n and adds
            // nothing. The break below leaves just the switch, so 2 is still added.
            case 1: continue;
            case 2: break;
            case 3:
                foreach (int m in ({ 7, 8 })) {
                    seen += "" + m;
                    break;
                }
        }
        if (n == 4) break;
        seen += "" + n;
    }
    expect(seen, "273");
}

void test_a_loop_inside_a_catch_may_be_left() {
    int n;

    expect(catch { while (1) if (++n == 3) break; }, 0);
    expect(n, 3);
}

void test_foreach_variables() {
    int local, sum;

    foreach (local in ({ 1, 2 })) sum += local;
    foreach (element in ({ 10, 20 })) sum += element;
    foreach (counter, int value in ([ 100: 1000 ])) sum += counter + value;
    foreach (int key, element in ([ 10000: 100000 ])) sum += key + element;
    // The four loops add 3, 30, 1100 and 110000. Variables declared outside a loop keep the last
    // value they were given.
    expect(sum, 111133);
    expect(({ local, counter, element }), ({ 2, 100, 100000 }));
}

// Returns from inside two nested loops, or gives 0 when no pair fits.
mixed first_pair_with_sum(int sum) {
    foreach (int a in ({ 1, 2, 3 })) {
        foreach (int b in ({ 10, 20 })) {
            if (a + b == sum) return ({ a, b });
        }
    }
}

void test_return() {
    expect(first_pair_with_sum(22), ({ 2, 20 }));
    expect(first_pair_with_sum(5), 0);
}

string label_of(mixed value) {
    switch (value) {
        // Integers have 32 bits and the shift count wraps, so this label is 2.
        case 1 << 33: return "shift";
        case -7 / 2: return "quotient";
        case (10 + 1) * 3 - 40 % 7: return "sum";
        case 0x40 | 0x0f & 3 ^ 1: return "bits";
        case (2 >= 2) + (2 > 2) + (1 <= 2) + (1 < 2) + (1 == 1) + (1 != 1) + !0: return "tests";
        case ~9 >> 1: return "complement";
        // The quotient does not fit in an integer and wraps to the lowest integer again.
        case (-2147483647 - 1) / -1: return "lowest";
        case (-2147483647 - 1) % -1: return "remainder";
        // A range whose end lies before its start matches nothing, so 9 gives "none".
        case 9..8: return "never";
    }
    return "none";
}

void test_case_constants() {
    expect(map(({ 2, -3, 28, 66, 5, -5, -2147483647 - 1, 0, 9 }), (: label_of :)),
           ({ "shift", "quotient", "sum", "bits", "tests", "complement", "lowest", "remainder",
              "none" }));
    switch ("abc") {
        case ("a" + "b") + "c": break;
        default: fail("The joined label was missed.");
    }
}
