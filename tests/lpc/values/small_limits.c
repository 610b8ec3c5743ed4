// setting: maximum mapping size : 10
// setting: maximum array size : 30000
// The audit at the end of this file finds whatever these leave behind.
inherit "/test";

int calls;

mixed fails_the_second_time(mixed key) {
    if (calls++) error("second call\n");
    return ({ key });
}

void test_a_mapping_literal_too_large_for_the_limit() {
    expect_error((: ([ 1: ({ 1 }), "a" + random(1): ({ 2 }), 3: 3, 4: 4, 5: 5, 6: 6, 7: 7, 8: 8, 9: 9,
                       10: 10, ({ 11 }): "b" + random(1) ]) :),
                 "Mapping exceeded maximum allowed size of 10.\n");
}

void test_grouping_ignores_the_limit() {
    expect(sizeof(unique_mapping(allocate(11, (: $1 :)), (: $1 :))), 11);
}

// Grouping is not held to the size limit, but its table grows no further than any other.
void test_grouping_meets_the_largest_table() {
    int *keys = allocate(27000, (: $1 << 4 :));

    expect_error((: unique_mapping($(keys), (: $1 :)) :), "Out of memory\n");
    expect(sizeof(unique_mapping(keys[0..25000], (: $1 :))), 25001);
}

void test_a_repeated_key_whose_value_fails() {
    calls = 0;
    expect_error((: allocate_mapping(({ 1, 1 }), (: fails_the_second_time :)) :), "second call\n");
    calls = 0;
    expect(allocate_mapping(({ 1, 1 }), (: calls++ ? ({ $1 }) : "first" :)), ([ 1: ({ 1 }) ]));
}
