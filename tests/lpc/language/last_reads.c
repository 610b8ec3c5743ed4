// Under #pragma optimize the last read of a local moves its value out. No read that is followed by
// another may be taken for the last.
inherit "/test";

// Its argument is read before the error comes, so the assignment around the call is abandoned
// after x has been read.
private mixed raise(mixed ignored) {
    error("Raised.\n");
}

private mixed *skipped_by_and(mixed *x, int c) {
    mixed y = x;

    // Had the read of x above counted as the last, y would be the sole holder and this would drop
    // the value.
    y = 0;
    c && (x = ({ 2 }));
    return x;
}

private mixed *skipped_by_or(mixed *x, int c) {
    sizeof(x);
    // With c at 1 the right side is skipped, so the return still needs the value that sizeof()
    // read.
    c || c || (x = ({ 2 }));
    return x;
}

private mixed *skipped_by_error(mixed *x) {
    catch(x = raise(x));
    catch { x = raise(x); };
    return x;
}

private mixed *skipped_by_branch(mixed *x, int c) {
    sizeof(x);
    // With c at 0, none of the assignments below runs.
    if (c) x = ({ 2 });
    switch (c) { case 1: x = ({ 3 }); }
    while (c--) x = ({ 4 });
    return x;
}

private mixed *read_by_loop_tests(int limit, int down) {
    // Both parameters are read here first, and then again by each test of the loops.
    mixed *seen = ({ limit, down });

    for (int i = 0; i < limit; i++) seen += ({ i });
    while (down--) seen += ({ "down" });
    return seen;
}

private mixed *read_twice_in_one_expression(mixed *x) {
    x = x + x;
    x += x;
    x[sizeof(x) - 1] = sizeof(x);
    // By now x went from one 7 to two, then to four, and its last element became the size, 4.
    return ({ x, evaluate((: $(x)[0] :)), x[<1] });
}

void test_an_assignment_that_does_not_happen_leaves_the_value() {
    expect(skipped_by_and(allocate(1), 0), ({ 0 }));
    expect(skipped_by_or(allocate(1), 1), ({ 0 }));
    expect(skipped_by_error(allocate(1)), ({ 0 }));
    expect(skipped_by_branch(allocate(1), 0), ({ 0 }));
}

void test_later_reads_still_find_the_value() {
    expect(read_by_loop_tests(2, 1), ({ 2, 1, 0, 1, "down" }));
    expect(read_twice_in_one_expression(({ 7 })), ({ ({ 7, 7, 7, 4 }), 7, 4 }));
}
