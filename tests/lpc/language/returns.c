// A return drops the cells of the foreach loops around it, unless others lie on top of them.
inherit "/test";

private mixed fail_on_one(int n) {
    // Fails for the first element only, so a loop around it has to go on after a caught error.
    if (n == 1) error("One.\n");
    return n;
}

private mixed from_nested_loops() {
    foreach (int a in ({ 1, 2 })) {
        // Leaves a loop over an array and one over a mapping at once.
        foreach (string key, int b in ([ "k": 3 ])) return a + key + b;
    }
}

private mixed from_catch() {
    // The error for 1 ends only the catch, and the loop goes on to return 2 from inside the next
    // one.
    foreach (int n in ({ 1, 2, 3 })) catch { return fail_on_one(n); };
}

private mixed from_loop_in_catch() {
    foreach (int n in ({ 1, 2, 3 })) {
        catch { foreach (int m in ({ n })) return fail_on_one(m); };
    }
}

private mixed from_timed_code() {
    // The return leaves both the timing and the loop on the first pass.
    foreach (string s in ({ "a", "b" })) time_expression { return s; };
}

private mixed from_inline_code() {
    mixed *results = ({});

    foreach (int n in ({ 1, 2 })) {
        // These returns end only the inline function and the functional, so the loop around them
        // must keep its place and still reach 2.
        results += ({ evaluate(function(int m) { return m; }, n), evaluate((: catch { return 5; } :)) });
    }
    return results;
}

void test_returns_from_inside_foreach() {
    expect(from_nested_loops(), "1k3");
    expect(from_catch(), 2);
    expect(from_loop_in_catch(), 2);
    expect(from_timed_code(), "a");
    expect(from_inline_code(), ({ 1, 5, 2, 5 }));
}
