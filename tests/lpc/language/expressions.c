// How operators group, in what order operands run, and what the declared types do to values.
inherit "/test";

string trail;

// Adds its mark to trail and passes the value on, so the order in which operands ran can be read
// afterwards. Each test that reads trail empties it first.
mixed noted(string mark, mixed value) {
    trail += mark;
    return value;
}

void test_precedence() {
    int two = 2, three = 3, four = 4, zero = 0;

    expect(two + three * four, 14);
    // Grouped from the right this would be 4 - (3 - 2), which is 3.
    expect(four - three - two, -1);
    expect(four * three / two % four, 2);
    // The sum comes first: 2 << 3 is 16, while (2 << 2) + 1 would be 9.
    expect(two << two + 1, 16);
    expect(three < two << 1, 1);
    expect(two < three == three < four, 1);
    expect(three & two == two, 1);
    expect(two ^ three & 1, 3);
    expect(three | three ^ three, 3);
    // Grouped the other way, (0 && 2) | 1 would be 1.
    expect(zero && two | 1, 0);
    expect(two || zero && zero, 2);
    expect(!zero == two, 0);
    expect(-two * -three, 6);
    expect(~zero + 1, 0);
    expect((two, three), 3);
}

void test_conditional_nests_to_the_right() {
    int yes = 1, no = 0, x;

    expect(yes ? "a" : no ? "b" : "c", "a");
    expect(no ? "a" : yes ? "b" : "c", "b");
    expect(!yes ? "a" : "b", "b");
    // The assignment belongs to the last branch, which both sets x and gives its value.
    expect(no ? 1 : x = 7, 7);
    expect(x, 7);
}

void test_assignment_takes_the_nearest_place() {
    int a = 1, b, c;

    b = c = 5;
    expect(({ b, c }), ({ 5, 5 }));
    // Reads as a + (b = 10), and the next line as -(c = 3).
    expect(a + b = 10, 11);
    expect(-c = 3, -3);
    expect(({ a, b, c }), ({ 1, 10, 3 }));
}

void test_compound_assignment_and_steps() {
    int n = 100;

    // Every element is the value just after its assignment, so each step starts from the number
    // before it and n ends at 5.
    expect(({ n += 5, n -= 1, n *= 2, n /= 4, n %= 10, n <<= 3, n >>= 1, n |= 3, n &= 6, n ^= 7 }),
           ({ 105, 104, 208, 52, 2, 16, 8, 11, 2, 5 }));
    expect(({ n++, n--, ++n, --n }), ({ 5, 6, 6, 5 }));
}

void test_logical_chains_stop_at_the_deciding_value() {
    trail = "";
    // The result is the deciding value itself and not 1, and "d" is not reached.
    expect(noted("a", 0) || noted("b", 0) || noted("c", "found") || noted("d", 1), "found");
    expect(noted("e", 1) && noted("f", 0) && noted("g", 1), 0);
    expect(noted("h", 0) && noted("i", 1) || noted("j", 5), 5);
    // The missing d, g and i are the operands that were skipped.
    expect(trail, "abcefhj");
}

void test_order_of_evaluation() {
    mixed *row = ({ 1, 2, 3 });

    trail = "";
    // The object comes before the arguments. In the assignment below, the right side runs before
    // the index, and when reading, the bounds run before the value they are applied to.
    noted("c", row)->nothing(noted("d", 0));
    row[noted("b", 0)] = noted("a", 9);
    expect(noted("3", row)[noted("1", 0)..noted("2", 1)], ({ 9, 2 }));
    expect(noted("y", row)[noted("x", 2)], 3);
    expect(trail, "cdab123xy");
}

void test_an_unused_value_keeps_only_its_side_effects() {
    int i = 0, zero = 0;
    int *empty = ({});

    trail = "";
    // Nobody uses the element, so it is not looked up: only i++ takes place, though index 0 lies
    // outside the empty array. The division by zero, the minus on a string and the indexing of 0
    // below vanish in the same way.
    empty[i++];
    noted("a", 1) / zero + noted("b", "s");
    ({ noted("c", 0), 1, -noted("d", "s") });
    ([ noted("e", 0): noted("f", 0), 2: 3 ]);
    noted("i", 0)[noted("g", 0)..noted("h", 0)];
    zero ? noted("-", 0) : noted("j", 0);
    noted("k", 0) ? 1 : 2;
    zero || noted("l", 0);
    expect(trail, "abcdefghijkl");
    expect(i, 1);
    expect(catch(empty[9]), 0);
    expect(catch(1 / zero), 0);
}

int not_converted() {
    return 2.5;
}

void test_declared_types_convert_only_in_assignments() {
    int n = 7;
    float r = n;
    int whole = 2.9;
    mixed any = 2.5;

    expect(r, 7.0);
    expect(whole, 2);
    r = 0;
    expect(r, 0.0);
    r = -3.75;
    n = r;
    expect(n, -3);
    n = any;
    // A mixed value is stored as it is, so the int variable now holds a float.
    expect(n, 2.5);
    expect((string)5, 5);
    expect(not_converted(), 2.5);
    for (float f = 1; f < 2; f += 1) expect(f, 1.0);
}

void test_zero_is_compared_by_truth() {
    float r = 0.0;
    int taken;

    // Comparing with a plain 0 asks whether the value is false, and the float 0.0 is not. Against
    // 0.0 the numbers are compared.
    expect(r == 0, 0);
    expect(r == 0.0, 1);
    if (r != 0) taken = 1;
    expect(taken, 1);
}

void test_a_number_stays_in_front_of_what_may_be_a_string() {
    string s = "a";
    mixed any = "a";

    // For numbers the two sides of a sum could be swapped, but here that would give "a1".
    expect(1 + s, "1a");
    expect(1 + any, "1a");
    // Nor may a leading 0 be dropped, as it becomes text.
    expect(0 + s, "0a");
    expect(s + 0, "a0");
    expect(build("#pragma no_strict_types\ng() { return \"a\"; } f() { return 1 + g(); }")->f(), "1a");
}

void test_literals() {
    int *middle = ({ 2, 3 });

    expect(({ 1, middle..., 4, }), ({ 1, 2, 3, 4 }));
    expect(([ "a": 1, "b": ({}), ]), ([ "b": ({}), "a": 1 ]));
    expect("one" " two" + " three", "one two three");
    expect(({ 1, 2, 3 })[<1], 3);
    // Positions count after the spread, so 1 is the second value of middle and 2 is the 6.
    expect(({ middle..., 6 })[1], 3);
    expect(({ middle..., 6 })[2], 6);
    trail = "";
    expect(({ noted("a", 1), noted("b", 2) })[0], 1);
    // With a constant index just the chosen element runs; the "b" is never noted.
    expect(trail, "a");
}

void test_timed_code_runs() {
    int runs;

    expect_true(time_expression(runs++) >= 0);
    expect_true(time_expression { for (int i = 0; i < 3; i++) runs++; } >= 0);
    // The expression ran once and the loop in the block three times.
    expect(runs, 4);
}
