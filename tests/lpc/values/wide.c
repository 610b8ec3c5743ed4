// setting: maximum array size : 100000
// setting: maximum string length : 400000
// setting: maximum mapping size : 100000
// Sizes and counts past sixteen bits.
inherit "/test";

void test_arrays_above_sixteen_bits() {
    int *numbers = allocate(70000, (: $1 :));

    // In sixteen bits 70000 would wrap to 4464, and index 65536 to 0.
    expect(({ sizeof(numbers), numbers[65536], numbers[<1] }), ({ 70000, 65536, 69999 }));
    expect(sizeof(numbers + numbers[0..9999]), 80000);
    expect(sizeof(filter(numbers, (: $1 >= 65536 :))), 70000 - 65536);
    expect(sizeof(explode(repeat_string(",a", 70000), ",")), 70000);
    expect(sizeof(sort_array(numbers, -1)), 70000);
}

void test_loops_over_more_than_sixteen_bits_of_items() {
    int *numbers = allocate(70000, (: $1 :));
    mapping m = allocate_mapping(numbers, numbers);
    // Starting last at -1 lets the first item, 0, count as following its predecessor.
    int count, last = -1;

    foreach (int n in numbers) {
        count += n == last + 1;
        last = n;
    }
    expect(({ count, last }), ({ 70000, 69999 }));
    count = 0;
    // Tests each pair by itself, since a mapping promises no order.
    foreach (int key, int value in m) count += key == value && key >= 0 && key < 70000;
    expect(({ sizeof(m), count, sizeof(keys(m)), m[69999] }), ({ 70000, 70000, 70000, 69999 }));
}

private int nothing() { return 0; }

// Each of them holds the object, and counts in its program.
void test_more_function_pointers_than_sixteen_bits_count() {
    // The outer function runs once per element, so these are 70000 separate pointers and not one
    // shared value.
    function *pointers = map(allocate(70000), (: (: nothing :) :));

    expect(({ sizeof(pointers), evaluate(pointers[69999]) }), ({ 70000, 0 }));
    // The bare heading means that the audit found nothing. It runs with the pointers held and
    // again once they are gone, to check the counts both ways.
    expect(check_memory(), "Performing memory tests ...\n");
    pointers = 0;
    expect(check_memory(), "Performing memory tests ...\n");
}

void test_a_class_of_more_than_sixteen_bits_of_members() {
    // The closing 7 differs from the 70000 ones before it, so a lost or shifted last member would
    // show in the saved text.
    string text = "(/" + repeat_string("1,", 70000) + "7,/)";
    mixed instance = restore_variable(text);

    expect(({ classp(instance), save_variable(instance) }), ({ 1, text }));
}

void test_one_holder_of_a_popular_string_changes_only_its_own() {
    string popular = "ab" + random(1);
    string *holders = allocate(70000, popular);
    string mine = holders[0];

    // The string has over 70000 holders at this point, so the write must go to a copy. A holder
    // count that had wrapped round could make it look unshared.
    mine[0] = 'x';
    expect(({ mine, holders[1], popular }), ({ "xb0", "ab0", "ab0" }));
    mine = holders[1];
    mine[1..1] = "yy";
    expect(({ mine, holders[2], popular }), ({ "ayy0", "ab0", "ab0" }));
    holders = 0;
    expect(popular, "ab0");
}
