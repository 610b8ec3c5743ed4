// setting: maximum mapping size : 30000
// setting: maximum string length : 400000
inherit "/test";

#define TOO_LARGE "Mapping exceeded maximum allowed size of 30000.\n"

private mapping filled(int *numbers) {
    mapping m = ([]);

    foreach (int key in numbers) m[key] = key;
    return m;
}

void test_the_order_of_number_keys() {
    mapping m = filled(({ 1, 2, 3, -1, 16 }));

    expect(keys(m), ({ -1, 16, 3, 2, 1 }));
    expect(values(m + ([])), ({ -1, 16, 1, 2, 3 }));
    // The sixth bucket doubles the table, and what moves up is reversed.
    m = filled(({ 0, 128, 256, 384, 16, 32, 48, 64 }));
    expect(keys(m), ({ 64, 48, 32, 16, 384, 256, 128, 0 }));
    m[80] = 1;
    expect(keys(m), ({ 128, 384, 80, 64, 48, 32, 16, 256, 0 }));
    // A bucket that has been emptied does not count.
    m = filled(({ 0, 128, 16, 32, 48, 64 }));
    map_delete(m, 64);
    m[80] = 1;
    expect(keys(m), ({ 80, 48, 32, 16, 128, 0 }));
    foreach (int expected, int *order in ([ 8: ({ 16, 128 }), 9: ({ 128, 16 }) ])) {
        m = allocate_mapping(expected);
        m[16] = m[128] = 1;
        expect(keys(m), order, expected);
    }
}

private void expect_key_identity(mapping m) {
    float zero = 0.0, infinity = pow(10.0, 30.0) * pow(10.0, 30.0), nan = infinity - infinity;
    int size = sizeof(m);

    m[3.0] = "three";
    m[zero] = "zero";
    m["a" + size] = "text";
    expect(({ m[0x40400000], m[3], m[0], m[-zero], m["a" + size] }), ({ "three", 0, "zero", "zero", "text" }));
    map_delete(m, -zero);
    m[-zero] = "minus";
    expect(({ m[zero], m[0], m[1 << 31] }), ({ "minus", 0, "minus" }));
    map_delete(m, zero);
    expect(sizeof(m), size + 2);
    m[nan] = 1;
    m[nan] = 2;
    expect(({ sizeof(m), undefinedp(m[nan]) }), ({ size + 4, 1 }));
}

void test_which_keys_are_one() {
    expect_key_identity(([]));
    expect_key_identity(filled(allocate(100, (: ($1 + 1) << 12 :))));
}

// All these keys share one bucket, so the chain is the order of insertion backwards.
void test_a_long_chain_keeps_its_order() {
    mapping m = ([]);
    int *order = ({});

    for (int step = 0; step < 4000; step++) {
        int key = (random(200) - 100) << 12;

        if (undefinedp(m[key]) != (member_array(key, order) < 0)) return fail("lookup", step);
        if (random(3)) {
            if (undefinedp(m[key])) order = ({ key }) + order;
            m[key] = step;
        } else {
            map_delete(m, key);
            order -= ({ key });
        }
    }
    expect(keys(m), order);
}

// A key that is built at run time finds the entry of an equal key, whoever else holds the text.
void test_a_built_string_key_is_the_stored_key() {
    mapping m = ([ "k1": 0 ]), other = ([ "k" + 4: 0 ]);

    foreach (int round in ({ 1, 10 })) {
        for (int i = 1; i <= 4; i++) m["k" + i] += round;
    }
    m += ([ "k" + 5: 100 ]);
    m["k" + 5] += 100;
    expect(({ m, other }), ({ ([ "k1": 11, "k2": 11, "k3": 11, "k4": 11, "k5": 200 ]), ([ "k4": 0 ]) }));
}

void test_operators() {
    mapping small = ([ 1: "x", 3: "w" ]), large = ([ 1: "y", 2: "z", 4: "v" ]);
    mapping m = ([ "a": 1, "b": 5, "a": 2 ]);

    expect(small + large, ([ 1: "y", 2: "z", 3: "w", 4: "v" ]));
    expect(large + small, ([ 1: "x", 2: "z", 3: "w", 4: "v" ]));
    expect(keys(small + large), ({ 3, 1, 2, 4 }));
    expect(m * large, ([ "a": "z" ]));
    m += m;
    expect(m, ([ "a": 2, "b": 5 ]));
    m *= large;
    m += small;
    expect(m, ([ "a": "z", 1: "x", 3: "w" ]));
}

void test_composing_in_place_sees_its_own_changes() {
    mapping m = ([ 0: 99, 16: 0, 32: 32 ]);

    expect(m * m, ([ 16: 99, 32: 32 ]));
    m *= m;
    expect(m, ([ 32: 32 ]));
}

// Each call of a function that the object lacks lets it reset, and so counts the calls.
void test_a_missing_function_ends_the_walk_of_its_bucket() {
    object callee = build("int resets; void reset() { resets++; set_reset(this_object(), -1); }\n"
                          "void arm() { resets = 0; set_reset(this_object(), -1); }\n"
                          "int resets() { return resets; }");

    // Each row: the mapping, and the number of its buckets that hold a key.
    foreach (mixed *row in ({ ({ ([ 0: 0, 1: 1, 2: 2 ]), 1 }), ({ ([ 0: 0, 1: 1, 16: 16 ]), 2 }) })) {
        callee->arm();
        expect(map(row[0], "absent", callee), row[0], row);
        // Reading the count lets it reset once more.
        expect(callee->resets(), row[1] + 1, row);
        callee->arm();
        expect(filter(row[0], "absent", callee), ([]), row);
        expect(callee->resets(), row[1] + 1, row);
    }
}

void test_a_destructed_key_stays_apart_from_zero() {
    object gone = build("");
    mapping m = ([ gone: 1, 0: 2 ]);

    destruct(gone);
    expect(sizeof(copy(m)), 2);
    m = m + ([ 5: 3 ]);
    expect(({ sizeof(m), m[0], sort_array(keys(m), 1) }), ({ 3, 2, ({ 0, 0, 5 }) }));
}

void test_the_size_limit() {
    mapping m = ([]);

    for (int i = 0; i < 30000; i++) m[i << 8] = "v" + i;
    expect_error((: $(m)["new"] = 1 :), TOO_LARGE);
    expect_error((: $(m) + ([ "new" + random(1): ({ 1 }) ]) :), TOO_LARGE);
    m[0] = "changed";
    expect(({ sizeof(m), m[0], m[29999 << 8] }), ({ 30000, "changed", "v29999" }));
}

void test_the_largest_table_refuses_one_insertion() {
    mapping m = allocate_mapping(20000);
    int *refused = ({});

    for (int i = 0; i < 27000; i++) {
        string problem = catch(m[i << 4] = 1);

        if (!problem) continue;
        expect(problem, "*Out of memory\n");
        refused += ({ i });
        m[i << 4] = 1;
    }
    expect(({ refused, sizeof(m) }), ({ ({ 32768 * 80 / 100 - 1 }), 27000 }));
}

// A saved mapping is never lost for want of buckets.
void test_a_saved_mapping_too_large_for_the_largest_table_comes_back_whole() {
    mapping m = allocate_mapping(20000);
    string text;

    for (int i = 0; i < 27000; i++) {
        if (catch(m[i << 4] = i)) m[i << 4] = i;
    }
    text = save_variable(m);
    m = restore_variable(text);
    expect(({ sizeof(m), m[26999 << 4], save_variable(m) == text }), ({ 27000, 26999, 1 }));
}

private int bytes_in_use() {
    foreach (string line in explode(malloc_status(), "\n")) {
        if (line[0..14] == "total malloc'd:") return to_int(explode(line, " ")[<1]);
    }
    return 0;
}

// The nodes come from the pool that all mappings share, and go back to it.
void test_grouping_uses_no_more_memory_each_time() {
    mapping groups;
    int before;

    for (int i = 0; i < 2; i++) groups = unique_mapping(allocate(1000, (: $1 :)), (: $1 :));
    before = bytes_in_use();
    expect_true(before > 0);
    for (int i = 0; i < 20; i++) groups = unique_mapping(allocate(1000, (: $1 :)), (: $1 :));
    expect(({ sizeof(groups), bytes_in_use() }), ({ 1000, before }));
}

int *grouped;
int asked_first;

// Changes the item that was asked about first, once its key is known.
private int parity_changing_the_first_asked(int item) {
    grouped[asked_first] = 31;
    return item % 2;
}

void test_groups_hold_the_items_as_they_are_after_the_last_call() {
    grouped = ({ 1, 2, 3 });
    asked_first = 2;
    expect(unique_mapping(grouped, (: parity_changing_the_first_asked :)),
           ([ 1: ({ 31, 1 }), 0: ({ 2 }) ]));
    grouped = ({ 1, 2, 3 });
    asked_first = 0;
    // The key 0 is the one left out.
    expect(unique_array(grouped, (: parity_changing_the_first_asked :)), ({ ({ 31, 3 }) }));
}
