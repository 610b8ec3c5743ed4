// Compiles small programs around a switch and checks which label each value reaches. Labels go in
// as source text, and the generated function returns the position of the label in that list, so an
// expected result is simply an index. The tables cover numbers, strings, ranges, mixtures and
// empty ones, at sizes from 1 to 18. The last test leaves tables aside and follows break, continue
// and fall through in nested constructs.
inherit "/test";

// A function that gives the position of the label it reaches, or -1 from behind the switch.
private object switch_over(string *labels) {
    string source = "int f(mixed x) { switch (x) {\n";

    for (int i = 0; i < sizeof(labels); i++) source += labels[i] + ": return " + i + ";\n";
    return build(source + "} return -1; }");
}

private void expect_reached(string *labels, mapping positions) {
    object ob = switch_over(labels);

    // The labels and the value go along as the third argument of expect(), to tell apart the many
    // checks made from this one line.
    foreach (mixed value, int position in positions) {
        expect(ob->f(value), position, ({ labels, value }));
    }
}

void test_each_kind_of_table() {
    // The labels are out of order on purpose. The values -2 and 3 lie just outside them and must
    // reach the default at position 1.
    expect_reached(({ "case 2", "default", "case 0", "case -1", "case 1" }),
                   ([ -2: 1, -1: 3, 0: 2, 1: 4, 2: 0, 3: 1 ]));
    expect_reached(({ "case 2147483647", "case 2147483646" }),
                   ([ 2147483647: 0, 2147483646: 1, -2147483647 - 1: -1, -2: -1 ]));
    expect_reached(({ "case 2147483647", "case -2147483647 - 1", "case 0" }),
                   ([ 2147483647: 0, -2147483647 - 1: 1, 0: 2, 1: -1 ]));
    // Values next to the edges of the ranges are tried too: 0 and 9 miss, while 5 and 6 fall in
    // different ranges. The range 30..20 is empty, so 25 misses.
    expect_reached(({ "case 10", "case 1..5", "case 6..8", "case -3..-3", "case 30..20" }),
                   ([ -4: -1, -3: 3, 0: -1, 1: 1, 3: 1, 5: 1, 6: 2, 8: 2, 9: -1, 10: 0, 25: -1 ]));
    // The number 0, the empty string and a joined constant are three separate labels in one table.
    expect_reached(({ "case \"b\"", "case 0", "case \"\"", "case \"a\" + \"b\"", "default" }),
                   ([ "b": 0, 0: 1, "": 2, "ab": 3, "c": 4 ]));
    expect_reached(({ "case 0..0", "case \"a\"" }), ([ 0: 0, "a": 1, "b": -1 ]));
}

void test_tables_without_rows() {
    mapping to_default = ([]);
    mapping past_the_end = ([]);

    // The bytes behind an empty table must not be taken for a key.
    foreach (int value in ({ 0, 1, -1, 0x0C012F00, 0x0C012F30 })) {
        to_default[value] = 0;
        past_the_end[value] = -1;
    }
    expect_reached(({ "default" }), to_default);
    expect_reached(({ "case 5..3" }), past_the_end);
}

// The program keeps its own file name in its first string, so that label shares a slot number with
// no string at all.
void test_a_label_may_be_the_name_of_its_own_file() {
    object ob = build("int f(mixed x) { switch (x) { case \"tmp/own_name.c\": return 1; case 0: return 2; }\n" +
                      "return -1; }", "/tmp/own_name");

    expect(map(({ "tmp/own_name.c", 0, "/tmp/own_name", "" }), (: $(ob)->f($1) :)), ({ 1, 2, -1, -1 }));
}

void test_every_row_is_found_in_tables_of_every_size() {
    string *numbers = ({}), *strings = ({}), *ranges = ({});

    // The lists grow by one label in each round, so the tables are tested at each size from 1 to
    // 18.
    for (int size = 1; size <= 18; size++) {
        object by_number = switch_over(numbers += ({ "case " + -3 * size }));
        object by_string = switch_over(strings += ({ "case \"s" + size + "\"" }));
        // Size 1 gives 4..6 and size 2 gives 8..10, which leaves a gap of one number between
        // neighbours.
        object by_range = switch_over(ranges += ({ sprintf("case %d..%d", 4 * size, 4 * size + 2) }));

        for (int n = 0; n <= size + 1; n++) {
            // The values for n = 0 and n = size + 1 lie just beyond both ends of the tables and
            // must miss.
            int position = n >= 1 && n <= size ? n - 1 : -1;

            expect(({ by_number->f(-3 * n), by_string->f("s" + n), by_range->f(4 * n),
                      by_range->f(4 * n + 1), by_range->f(4 * n + 2) }),
                   ({ position, position, position, position, position }), ({ size, n }));
            // These values fall between the labels: for n = 2 they are -5, between -6 and -3, and
            // 11, behind 8..10.
            expect(({ by_number->f(-3 * n + 1), by_range->f(4 * n + 3) }), ({ -1, -1 }), ({ size, n }));
        }
    }
}

void test_a_label_that_is_the_name_of_its_own_file() {
    object ob = build("int f(mixed x) { switch (x) { case \"tmp/own.c\": return 1; case 0: return 2; } }",
                      "/tmp/own");

    expect(({ ob->f("tmp/own.c"), ob->f(0) }), ({ 1, 2 }));
}

void test_jumps_leave_the_construct_that_they_are_in() {
    string trail = "";

    foreach (int n in ({ 1, 2, 3, 4, 5 })) {
        switch (n) {
        // Without a break, 1 runs on into the next case. There the inner break leaves the inner
        // switch alone, so "c" is still added and the trail reads "ac1 ".
        case 1:
            trail += "a";
        case 2:
            switch ("n" + n) {
            case "n1": break;
            default: trail += "b";
            }
            trail += "c";
            break;
        case 3:
            continue;
        case 4:
            while (1) break;
            trail += "d";
        }
        trail += n + " ";
    }
    expect(trail, "ac1 bc2 d4 5 ");
}
