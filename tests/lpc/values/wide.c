// setting: maximum array size : 100000
// setting: maximum string length : 400000
// Sizes and counts past sixteen bits.
inherit "/test";

class point { int x, y; }

void test_arrays_above_sixteen_bits() {
    int *numbers = allocate(70000, (: $1 :));

    expect(({ sizeof(numbers), numbers[65536], numbers[<1] }), ({ 70000, 65536, 69999 }));
    expect(sizeof(numbers + numbers[0..9999]), 80000);
    expect(sizeof(filter(numbers, (: $1 >= 65536 :))), 70000 - 65536);
    expect(sizeof(explode(repeat_string(",a", 70000), ",")), 70000);
    expect(sizeof(sort_array(numbers, -1)), 70000);
}

void test_a_class_of_more_than_sixteen_bits_of_members() {
    string text = "(/" + repeat_string("1,", 70000) + "7,/)";
    mixed instance = restore_variable(text);

    expect(({ classp(instance), save_variable(instance) }), ({ 1, text }));
}

void test_one_holder_of_a_popular_string_changes_only_its_own() {
    string popular = "ab" + random(1);
    string *holders = allocate(70000, popular);
    string mine = holders[0];

    mine[0] = 'x';
    expect(({ mine, holders[1], popular }), ({ "xb0", "ab0", "ab0" }));
    mine = holders[1];
    mine[1..1] = "yy";
    expect(({ mine, holders[2], popular }), ({ "ayy0", "ab0", "ab0" }));
    holders = 0;
    expect(popular, "ab0");
}
