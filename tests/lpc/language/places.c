// Every way to write an index or a range, to be read and to be assigned to.
inherit "/test";

class box {
    int count;
    mixed *items;
}

// A global, to have a place that is neither a local nor an element.
mixed shared;

void test_reading() {
    string s = "abcdef";
    int one = 1;

    expect(({ s[1], s[<1] }), ({ 'b', 'f' }));
    // The bounds count from the front or the back in each combination, including an open end.
    expect(({ s[1..3], s[<4..3], s[1..<2], s[<4..<2], s[4..], s[<3..] }),
           ({ "bcd", "cd", "bcde", "cde", "ef", "def" }));
    // <one is known only at run time, and must match <1. <0 is one past the last character, and is
    // clamped.
    expect(({ s[2..<1], s[2..<one], s[2..<0], s[<2..<0] }), ({ "cdef", "cdef", "cdef", "ef" }));
}

void test_assigning_to_ranges() {
    foreach (string range, string result in ([
        "1..3": "a-ef", "<4..3": "ab-ef", "1..<2": "a-f", "<4..<2": "ab-f", "4..": "abcd-",
        "<3..": "abc-", "2..<1": "ab-"
    ])) {
        // The range is written into the source, so that its bounds are constants there.
        expect(build("string f(string s) { s[" + range + "] = \"-\"; return s; }")->f("abcdef"),
               result, range);
    }
}

void test_nested_places() {
    class box b = new(class box, items: ({ "abc", ([ "k": ({ 1, 2 }) ]) }));

    b->count += 2;
    b->items[0][1..1] = "--";
    b->items[<1]["k"][<1]++;
    // The array holds the same instance as b, so the decrement below shows in b->count: 0 + 2 - 1
    // is 1.
    shared = ({ b });
    ((class box)shared[0])->count--;
    expect(b->count, 1);
    // The range turned the "b" of "abc" into two dashes, and <1 picked the mapping and then its 2,
    // now 3.
    expect(b->items, ({ "a--c", ([ "k": ({ 1, 3 }) ]) }));
}

void test_the_result_of_an_assignment_can_be_indexed() {
    int *row;

    (row = ({ 1, 2, 3 }))[2] = 9;
    expect(row, ({ 1, 2, 9 }));
}

void test_the_parameters_of_a_functional_are_places() {
    int *row = ({ 0, 0 });

    // $(row) and $2 are the same array. ++$1 makes 5, which goes into row[1], and the later $1 * 2
    // sees that new value and puts 10 into row[0].
    expect(evaluate((: $(row)[1] = ++$1, $2[0] = $1 * 2, $1 :), 4, row), 5);
    expect(row, ({ 10, 5 }));
}

void test_sscanf_fills_any_place() {
    mixed *row = ({ 0, 0 });
    string local;

    // The targets are a local, an element counted from the end and a global, and the result is the
    // number of matches.
    expect(sscanf("a 1 b", "%s %d %s", local, row[<1], shared), 3);
    expect(({ local, row, shared }), ({ "a", ({ 0, 1 }), "b" }));
}
