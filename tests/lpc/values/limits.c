// Values that are very long, very deep or very popular.
inherit "/test";

class link { mixed next; }

private mixed nothing() { return 0; }

void test_more_holders_than_sixteen_bits_count() {
    foreach (mixed value in ({ "text" + random(1), ({ 1 }), ([]), allocate_buffer(1), new(class link),
                               (: nothing :), this_object() })) {
        mixed *holders = allocate(5);

        // Five arrays of 15000 make 75000 holders, more than the 65535 that sixteen bits can
        // count. The memory check runs while all of them still hold the value.
        for (int i = 0; i < 5; i++) holders[i] = map(allocate(15000), (: $2 :), value);
        expect(check_memory(), "Performing memory tests ...\n", typeof(value));
    }
}

void test_dropping_a_deep_nest() {
    foreach (function wrap in ({ (: ({ $1 }) :), (: ([ 1: $1 ]) :), (: ([ $1: 1 ]) :),
                                 (: new(class link, next: $1) :), (: (: $($1) :) :) })) {
        mixed nest;

        reset_eval_cost();
        nest = 0;
        // Each step wraps the nest of the step before, so that dropping the last one has to
        // release 100000 levels, too many for careless recursion.
        for (int i = 0; i < 100000; i++) nest = evaluate(wrap, nest);
    }
}

void test_a_string_above_the_length_limit_is_a_key() {
    string half = repeat_string("x", 150000);
    string long = implode(({ half, half }), "");
    mapping m = ([]);

    expect(strlen(long), 300000);
    m[long] = 1;
    // This key is built anew and is a different text in memory, yet it must find the first entry
    // and raise it to 2. The stored key is cut to 200000 characters.
    m[implode(({ half, half }), "")] += 1;
    expect(({ sizeof(m), m[long], strlen(keys(m)[0]) }), ({ 1, 2, 200000 }));
}

void test_implode_has_a_bound() {
    // The total would be 15000 times 150000, or 2250000000, which does not fit into a signed
    // number of 32 bits.
    expect_error((: implode(allocate(15000, repeat_string("x", 150000)), "") :),
                 "Maximum string length exceeded in concatenation.\n");
}

void test_buffer_ranges() {
    buffer bytes = allocate_buffer(5);

    expect(({ write_buffer(bytes, 0, "ab"), write_buffer(bytes, -2, "cd") }), ({ 1, 1 }));
    // Two bytes at 4 would run past the end and -6 lies before the start, so nothing is written.
    // Reading is more lenient and clips a length that is too large.
    foreach (int start in ({ 4, -6, 2147483647 })) expect(write_buffer(bytes, start, "xx"), 0, start);
    expect(({ read_buffer(bytes), read_buffer(bytes, -2), read_buffer(bytes, 3, 1) }), ({ "ab", "cd", "c" }));
    expect(({ read_buffer(bytes, 5), read_buffer(bytes, -6), read_buffer(bytes, 3, 2147483647) }), ({ 0, 0, "cd" }));
    expect_error((: allocate_buffer(400001) :), "Illegal buffer size.\n");
}

// Well over 21 MB of text, at which the percentage once overflowed.
void test_the_string_report_of_a_large_heap() {
    // The index in front makes each text different, so that they cannot share memory. Together
    // they hold about 30 million bytes, and a hundred times that exceeds 2147483647.
    string *texts = map(allocate(150), (: $1 + repeat_string("x", 199990) :));
    int percent;

    expect(sscanf(mud_status(1), "%*sSpace actually required/total string bytes %d%%", percent), 2);
    expect_true(percent >= 90 && percent <= 110, percent);
    texts = 0;
}
