// Loops on every kind of counter and collection, and catch.
inherit "/test";

mixed shared_key, shared_value;

private int turns_below(mixed counter, mixed limit) {
    int turns;

    for (; counter < limit; counter++) turns++;
    return turns;
}

// A constant limit is checked separately from one in a variable, as the different error messages
// for a string counter show.
private int turns_below_three(mixed counter) {
    int turns;

    for (; counter < 3; counter++) turns++;
    return turns;
}

// A float is tested by its whole part before each step: 2.5 and 1.5 make a turn, 0.5 counts as 0
// and ends the loop, and the counter is left at -0.5.
private mixed *count_down(mixed counter) {
    int turns;

    while (counter--) turns++;
    return ({ turns, counter });
}

private mixed *visits(mixed collection) {
    mixed *seen = ({});

    foreach (mixed item in collection) seen += ({ item });
    return seen;
}

private int pairs_in(mixed collection) {
    int count;

    foreach (mixed key, mixed value in collection) count++;
    return count;
}

// Compiles the labels into a function of its own, which returns -1 when no label matches.
private int run_switch(string labels, mixed value) {
    return build("int f(mixed value) { switch (value) { " + labels + " } return -1; }")->f(value);
}

private mixed *list(mixed *values...) {
    return values;
}

private string from_nested_catches(string value) {
    catch { catch { foreach (int n in ({ 1 })) catch { return value + "!"; }; }; };
    return "fell through";
}

// The 0 returned here must not be taken for the 0 of a catch that ended without an error, or the
// function would go on and return 1.
int zero_from_nested_catches() {
    catch { catch { return 0; }; };
    return 1;
}

void test_counting_loops() {
    string word = "a", last = "aaa";
    int turns;

    // Whole numbers and fractions may meet in one comparison: 0.5, 1.5 and 2.5 lie below 3, and 0,
    // 1 and 2 below 2.5.
    expect(({ turns_below(0, 3), turns_below(0.5, 3), turns_below(0, 2.5), turns_below(3, 3) }), ({ 3, 3, 3, 0 }));
    expect(({ turns_below_three(-1), turns_below_three(1.5) }), ({ 4, 2 }));
    expect(({ count_down(2), count_down(0.5), count_down(2.5) }), ({ ({ 2, -1 }), ({ 0, -0.5 }), ({ 2, -0.5 }) }));
    // Strings compare by their order, so "a" and "aa" come before "aaa".
    for (; word < last; word += "a") turns++;
    expect(turns, 2);
}

void test_errors_of_counting_loops() {
    expect_error((: turns_below, 1, "a" :), "2nd argument to < is not numeric when the 1st is.\n");
    expect_error((: turns_below, "a", 1 :), "2nd argument to < is not string when the 1st is.\n");
    expect_error((: turns_below, ({}), 1 :), "Bad 1st argument to <.\n");
    // "a" is below "b", so the comparison succeeds and it is the step that fails.
    expect_error((: turns_below, "a", "b" :), "++ of non-numeric argument\n");
    expect_error((: turns_below_three, "a" :), "Right side of < is a number, left side is not.\n");
    expect_error((: count_down, "a" :), "-- of non-numeric argument\n");
}

void test_foreach_collections() {
    int count;

    expect(({ visits(({})), visits(""), pairs_in(([])) }), ({ ({}), ({}), 0 }));
    // A character above 127 comes out as 200 and not as a negative number.
    expect(visits(sprintf("a%c", 200)), ({ 'a', 200 }));
    // The length is beyond 65535, so a counter of 16 bits would not reach the end.
    foreach (int c in repeat_string("x", 70000)) count++;
    expect(count, 70000);
    expect_error((: visits, 5 :), "Bad argument 2 to foreach\nExpected: array Got: 5.\n");
    expect_error((: pairs_in, "a" :), "Bad argument 2 to foreach\nExpected: mapping Got: \"a\".\n");
}

void test_foreach_holds_its_collection() {
    mixed item = ({ ({ 1 }), ({ 2 }) });
    mapping table = ([ 1: "a", 2: "b" ]);
    mixed *seen = ({});

    // The first turn overwrites the variable that held the array, so the loop needs its own hold
    // on it.
    foreach (item in item) seen += item;
    expect(seen, ({ 1, 2 }));

    // The keys are those that were there at the start.
    seen = ({});
    foreach (shared_key, shared_value in table) {
        seen += ({ undefinedp(shared_value) });
        // 3 - shared_key is the other of the two keys, so the order in which they come does not
        // matter. The second turn still visits the deleted key and finds its value undefined, and
        // the keys added on the way get no turn.
        map_delete(table, 3 - shared_key);
        table[shared_key + 10] = 0;
    }
    expect(seen, ({ 0, 1 }));
}

void test_the_value_of_a_switch() {
    string words = "case \"a\": return 1; case 0: return 2;";

    // lower_case() makes its "a" at run time, and it must match the label all the same. The last
    // string is equal to no label.
    expect(({ run_switch(words, lower_case("A")), run_switch(words, 0), run_switch(words, "no" + time()) }), ({ 1, 2, -1 }));
    expect(run_switch("case 1: return 1; case 2: return 2;", -2147483647), -1);
    // The labels settle the type: beside strings 0 is allowed, but 1 is an error.
    expect_error((: run_switch, words, 1 :), "Bad argument 1 to switch\nExpected: string Got: 1.\n");
    expect_error((: run_switch, "case 1: return 1;", "a" :), "Bad argument 1 to switch\nExpected: int Got: \"a\".\n");
}

void test_what_a_catch_yields() {
    mixed inner;

    expect(catch(list()), 0);
    expect(catch(error("Oops.\n")), "*Oops.\n");
    expect(catch(throw(({ 5 }))), ({ 5 }));
    expect(catch { inner = catch(throw("inner")); throw("outer"); }, "outer");
    expect(inner, "inner");
    // The inner catch yields 1, but a block that ends without an error yields 0 whatever its
    // statements gave.
    expect(catch { catch(throw(1)); }, 0);
    expect(log_of((: throw(1) :)), "*Throw with no catch.\n");
}

void test_a_catch_leaves_waiting_operands_alone() {
    int *seen = ({});

    // The last catch is left in the first turn of its loop, with "b" and ({ 1 }) still waiting.
    // Those must go, while the values before it stay for the outer call.
    expect(list("a", catch { list(); }, time_expression { list(); } >= 0,
                catch { foreach (int n in ({ 1, 2 })) list("b", ({ n }), throw(n)); }, "c"),
           ({ "a", 0, 1, 1, "c" }));
    // The throw ends the inner loop and must leave the outer one in place, which then gives 2 * 5.
    foreach (int turn in ({ 1, 2 })) seen += ({ catch { foreach (int m in ({ 5 })) throw(turn * m); } });
    expect(seen, ({ 5, 10 }));
}

// The error afterwards must not go to a catch that the return has left.
void test_a_return_leaves_every_catch_of_its_function() {
    expect(catch(throw(from_nested_catches("local"))), "local!");
    expect(catch(throw(evaluate((: from_nested_catches :), "pointer"))), "pointer!");
    // The same function is called directly and through the object, and neither call may leave a
    // catch behind for the throw to land in.
    expect(catch(throw(list(zero_from_nested_catches(), this_object()->zero_from_nested_catches()))), ({ 0, 0 }));
}
