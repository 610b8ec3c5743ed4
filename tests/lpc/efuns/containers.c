inherit "/test";

class box { int content; }

mixed *calls;

int above(int n, int limit) { return n > limit; }
int doubled(int n) { return 2 * n; }
string kind() { return "tester"; }
int explode_at_two(int n) { return n == 2 ? 1 / (n - 2) : n; }

void test_allocation() {
    expect(({ allocate(2), allocate(2, "x"), allocate(3, (: doubled :)) }), ({ ({ 0, 0 }), ({ "x", "x" }), ({ 0, 2, 4 }) }));
    expect(allocate_mapping(({ "a", "b", "a" }), ({ 1, 2, 3 })), ([ "a": 3, "b": 2 ]));
    expect(allocate_mapping(({ 1, 3 }), (: doubled :)), ([ 1: 2, 3: 6 ]));
    expect(allocate_mapping(({ 1, 3 }), "x"), ([ 1: "x", 3: "x" ]));
    expect(allocate_mapping(-5), ([]));
    expect_error((: allocate(-1) :), "Illegal array size.\n");
    expect_error((: allocate_buffer(400001) :), "Illegal buffer size.\n");
    expect_error((: allocate_mapping(({})) :), "Bad argument 1 to allocate_mapping()\n");
    expect_error((: allocate_mapping(({ 1 }), ({})) :), "Arrays passed to allocate_mapping() must be the same size\n");
}

void test_keys_values_and_deletion() {
    mapping m = ([ 1: "a", 100: "b", 50: "c" ]);

    map_delete(m, 50);
    map_delete(m, "absent");
    expect(({ keys(m), values(m) }), ({ ({ 100, 1 }), ({ "b", "a" }) }));
}

void test_member_array() {
    class box box = new(class box);
    object gone = build("");
    mixed *items = ({ "a", 1.0, 1, box, gone, "a" });

    destruct(gone);
    expect(map(({ "a", 1, 1.0, box, 0, ({}) }), (: member_array($1, $(items)) :)), ({ 0, 2, 1, -1, 4, -1 }));
    expect(({ member_array("a", items, 1), member_array("a", items, 9) }), ({ 5, -1 }));
    expect(({ member_array('c', "abc"), member_array('c', "abc", 3), member_array(0, "abc") }), ({ 2, -1, 3 }));
    expect_error((: member_array(0, ({}), -1) :), "Bad Argument 3 to member_array()\n");
    expect_error((: member_array(0, "a", 2) :), "Index to start search from in member_array() is > string length.\n");
}

void test_match_path_takes_the_longest_prefix() {
    mapping m = ([ "/": 1, "/a/": 2, "/a/b/c": 3, "x": 4 ]);

    expect(map(({ "/z", "/a", "/a/b", "/a//b/c/", "x/" }), (: match_path($(m), $1) :)), ({ 1, 1, 2, 3, 4 }));
    expect_true(undefinedp(match_path(m, "y")));
}

void test_filter_and_map_on_every_kind() {
    mapping m = ([ 1: 10, 2: 20 ]);

    expect(filter(({ 1, 5, 9 }), "above", this_object(), 4), ({ 5, 9 }));
    expect(filter(({ 1, 2 }), (: 0.0 :)), ({ 1, 2 }));
    expect(filter("abc" + sprintf("%c", 200), (: $1 != 'b' && $1 > 0 :)), "ac");
    expect(filter(m, (: $2 > $3 :), 15), ([ 2: 20 ]));
    expect(map(({ 1, 2 }), "doubled"), ({ 2, 4 }));
    expect(map(({ 1, 2 }), "absent"), ({ 0, 0 }));
    expect(map(m, (: $1 + $2 :)), ([ 1: 11, 2: 22 ]));
    expect(m, ([ 1: 10, 2: 20 ]));
    expect(map("abc", (: $1 == 'b' ? 0 : 256 + 'A' :)), "AbA");
    expect(map("0", "doubled", file_name()), "`");
    expect_error((: map("a", (: 256 :)) :), "Strings cannot contain 0 bytes.\n");
    expect_error((: map("a", "doubled", 5) :), "Bad argument 3 to map_string.\n");
}

void test_implode_folds_with_a_function() {
    expect(implode(({ "a", 1, "b" }), "-"), "a-b");
    expect(implode(({ 1, 2, 3 }), (: $1 * 10 + $2 :)), 123);
    expect(implode(({ 1, 2 }), (: $1 + $2 :), "x"), "x12");
    expect(({ implode(({}), (: 1 :)), implode(({}), (: 1 :), 7), implode(({ 8 }), (: 1 :)) }), ({ 0, 7, 8 }));
    expect_error((: implode(({}), "", 1) :), "Third argument to implode() is illegal with implode(array, string)\n");
}

void test_sort_array() {
    int *numbers = ({ 3, 1, 2 });

    expect(({ sort_array(numbers, 0), sort_array(numbers, -1), numbers }), ({ ({ 1, 2, 3 }), ({ 3, 2, 1 }), ({ 3, 1, 2 }) }));
    expect(sort_array(({ "b", "B", "a" }), 1), ({ "B", "a", "b" }));
    expect(sort_array(({ ({ 2.5, "x" }), ({ -1.0 }) }), 1), ({ ({ -1.0 }), ({ 2.5, "x" }) }));
    expect(sort_array(numbers, (: ($1 - $2) * $3 :), -1), ({ 3, 2, 1 }));
    // An inner sort that fails must not disturb the outer one.
    expect(sort_array(numbers, (: catch(sort_array(({ 2, 2 }), "explode_at_two")) && $1 - $2 :)), ({ 1, 2, 3 }));
    expect_error((: sort_array(({ 1, "a" }), 1) :),
                 "built-in sort_array() can only handle homogeneous arrays of strings/ints/floats/arrays\n");
    expect_error((: sort_array(({ ({}), ({}) }), 1) :), "Illegal to have empty array in array for sort_array()\n");
    expect_error((: sort_array(({ ({ 1 }), ({ "" }) }), 1) :),
                 "sort_array() cannot handle arrays of arrays whose 1st elems\naren't strings/ints/floats\n");
}

void test_grouping() {
    expect(unique_array(({ 1, 2, 1, 0, 1.0, 2 }), (: $1 :)), ({ ({ 1, 1 }), ({ 2, 2 }), ({ 1.0 }) }));
    expect(unique_array(({ 1, 2, 3 }), (: "" + $1 % 2 :), "1"), ({ ({ 2 }) }));
    expect(unique_array(({ 5, this_object() }), "kind"), ({ ({ this_object() }) }));
    expect(unique_mapping(({ 1, 2, 3, 4 }), (: $1 % $2 :), 2), ([ 1: ({ 3, 1 }), 0: ({ 4, 2 }) ]));
    expect(keys(unique_mapping(({ 1, 2, 3 }), (: $1 :))), ({ 3, 2, 1 }));
    expect(unique_mapping(({ 1, 2 }), "absent"), ([ 0: ({ 2, 1 }) ]));
    expect(unique_mapping(({}), "absent"), ([]));
}

// The audit at the end of this file finds whatever these leave behind.
void test_an_error_in_a_callback_frees_the_partial_result() {
    function fail_late = (: ({ explode_at_two($1) }) :);

    foreach (function efun_call in ({ (: map :), (: filter :), (: sort_array :), (: unique_array :),
                                      (: unique_mapping :), (: allocate_mapping :) })) {
        expect_contains(error_of((: evaluate($(efun_call), ({ 1, 2, 2, 2, 3 }), $(fail_late)) :)), "Division by zero", efun_call);
    }
    expect_contains(error_of((: allocate(3, $(fail_late)) :)), "Division by zero");
    expect_contains(error_of((: filter(([ 2: "a", 40: "b" ]), $(fail_late)) :)), "Division by zero");
}

void test_the_other_names_give_what_their_efuns_give() {
    mapping m = ([ 1: 10, 2: 20 ]);
    string parent = write_source("");
    object heir = build("inherit \"" + parent + "\";");

    foreach (mixed *row in ({
        ({ filter_array(({ 1, 5 }), "above", this_object(), 4), filter(({ 1, 5 }), "above", this_object(), 4), ({ 5 }) }),
        ({ filter_mapping(m, (: $2 > 15 :)), filter(m, (: $2 > 15 :)), ([ 2: 20 ]) }),
        ({ map_array(({ 1, 2 }), "doubled"), map(({ 1, 2 }), "doubled"), ({ 2, 4 }) }),
        ({ map_mapping(m, (: $2 + 1 :)), map(m, (: $2 + 1 :)), ([ 1: 11, 2: 21 ]) }),
        ({ ({ pointerp(({})), pointerp(([])) }), ({ arrayp(({})), arrayp(([])) }), ({ 1, 0 }) }),
        ({ shallow_inherit_list(heir), inherit_list(heir), ({ parent + ".c" }) }),
    })) {
        expect(row[0], row[2], row[2]);
        expect(row[1], row[2], row[2]);
    }
}
