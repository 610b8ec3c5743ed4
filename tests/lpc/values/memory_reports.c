// Checks what the driver says about its own memory: the size estimates of memory_info(), the
// audit, the object and block dumps, and the trace of one allocation tag. Estimates are compared
// as differences and multiples of small measured sizes, so no cost of an array is written down
// here. The dump tests read their files back and mostly match by pattern, since counts and
// addresses vary.
inherit "/test";

// The holder is measured before and after it takes the value, so its own size cancels out. build()
// replaces the previous /tmp/holder on each call.
private int size_holding(mixed value) {
    object holder = build("mixed held; void hold(mixed value) { held = value; }", "/tmp/holder");
    int empty = memory_info(holder);

    holder->hold(value);
    return memory_info(holder) - empty;
}

// Every pass puts the one existing nest into all slots of a new array, so nested(20, 2) makes 20
// arrays but has 2^20 - 1 paths to them.
private mixed nested(int depth, int width) {
    mixed nest = 0;

    while (depth--) nest = map(allocate(width), (: $2 :), nest);
    return nest;
}

void test_size_estimates() {
    int single = size_holding(({ 0 })), pair = size_holding(({ 0, 0 }));
    mapping loop = ([]);

    expect(size_holding("four"), 5);
    expect(size_holding(allocate_buffer(30)) - size_holding(allocate_buffer(10)), 20);
    // A shared part counts each time that it is met.
    expect(size_holding(nested(20, 2)), pair * ((1 << 20) - 1));
    expect_true(size_holding(nested(90, 2)) != 0);
    // Nothing counts below a hundred levels, nor any container after that.
    expect(size_holding(({ nested(150, 1), ({ "lost" }) })), pair + 99 * single);
    loop[0] = loop;
    expect(size_holding(loop), 100 * size_holding(([ 0: 0 ])));
    map_delete(loop, 0);
}

void test_a_shared_part_can_lie_too_deep_the_second_time() {
    int single = size_holding(({ 0 })), pair = size_holding(({ 0, 0 }));
    mixed part = nested(60, 1), deeper = part;

    for (int i = 0; i < 60; i++) deeper = ({ deeper });
    // The outer pair is level one. All 60 arrays of part count on the first path, while the second
    // path reaches 99 of its 120.
    expect(size_holding(({ part, deeper })), pair + (60 + 99) * single);
}

void test_the_audit_with_flags() {
    string report = check_memory(1);

    expect(check_memory(2), 0);
    expect_contains(report, "Performing memory tests ...\n\n\n      source                    blks   total\n"
                            "------------------------------ ------ --------\npermanent blocks   ");
    expect_true(regexp(report, "\ndata blocks +[0-9]+ +[0-9]+\n\nprogram blocks .*\nstring table +1 "));
}

void test_a_destructed_object_that_is_still_held() {
    mixed *holder = ({ build("", "/tmp/gone") });

    // The array still refers to the object after this. The callback clears that same array, which
    // drops the reference before the final audit.
    destruct(holder[0]);
    // The main loop has to go round once first. A call due in one second could run in the heart
    // beat that comes before its first round.
    hold();
    call_out(function(mixed *holder) {
        expect_contains(check_memory(), "WARNING: tmp/gone is dangling.\n");
        holder[0] = 0;
        release();
    }, 2, holder);
}

void test_the_object_dump() {
    object room = build("", "/tmp/room");
    object thing = build("void create() { set_heart_beat(9); move_object(find_object(\"/tmp/room\")); }"
                         "void heart_beat() {} void hide() { set_hide(1); }", "/tmp/thing");

    dumpallobj();
    expect_true(regexp(read_file("/OBJ_DUMP"), "^tmp/thing            [0-9]+ ref  [0-9] HB tmp/room \\(0\\) \n"
                                               "tmp/room             [0-9]+ ref  [0-9]    -- \\(0\\) \n"));
    // The thing has to hide while valid_hide still gives its usual 1.
    thing->hide();
    on_apply("valid_hide", (: 0 :));
    dumpallobj("/tmp/dump");
    expect(read_file("/tmp/dump")[0..8], "tmp/room ");

    expect_error((: dumpallobj("/absent/dump") :), "Unable to open '/absent/dump' for writing.\n");
    on_apply("valid_write", (: 0 :));
    expect_error((: dumpallobj("dump") :), "Invalid path '/dump' for writing.\n");
}

void test_the_block_dump() {
    buffer first = allocate_buffer(100), second = allocate_buffer(101);
    string summary = debugmalloc("/tmp/blocks", 0x430);

    // Sizes 100 and 101 with equal overheads add up to an odd total, so the average ends in .50.
    expect_true(regexp(summary, "^total = +2[0-9][0-9]\n# chunks =        2\nave. bytes per chunk = +1...50\n$"));
    expect_true(regexp(read_file("/tmp/blocks"), "^(allocate_buffer +: sz +1..: id +[0-9]+: tag 00000430, a +[0-9a-f]+\n)+"
                       + summary + "\ncategories:\n\n   0: .*\n 129:          0\n\ntotal = +[0-9]+\n$"));
    expect(debugmalloc("/tmp/blocks", 1), "total =           0\n# chunks =        0\n");
    expect(sizeof(first) + sizeof(second), 201);
}

void test_tracing_one_tag() {
    expect_true(regexp(log_of(function() {
        set_malloc_mask(0x430);
        // Nothing holds the buffer, so it is freed while its tag, 1072 in decimal, is still
        // traced.
        allocate_buffer(1);
        set_malloc_mask(121);
    }), "^MDmalloc:  1072, \\[allocate_buffer +\\], [^\n]*\nMDfree:  1072, [^\n]*\n$"));
}
