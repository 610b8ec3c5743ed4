// Leaving a catch, by a return or an error, while loops, timed blocks, operands and spread arguments
// of the code around it are still on the stack.
inherit "/test";

private mixed *list(mixed *values...) {
    return values;
}

private mixed fail_on_one(mixed n) {
    if (n == 1) error("One.\n");
    return n;
}

// For 1 the error is caught while 1, 2 and the inner operands wait, and the loop goes on. For 2
// the return drops all of them together with the loop, and ({ 2, 2 }) is the result.
private mixed with_operands_waiting(mixed *values) {
    foreach (mixed x in values) list(1, 2, catch { return list(x, fail_on_one(x)); });
    return "end";
}

private mixed from_timed_code(mixed *values) {
    foreach (mixed x in values) list(1, time_expression { catch { return fail_on_one(x); }; });
    return "end";
}

private mixed from_loops_inside_and_out(mixed *values) {
    foreach (mixed x in values) {
        foreach (mixed y in ({ x })) {
            catch { foreach (mixed z in ({ y })) catch { return fail_on_one(z); }; };
        }
    }
    return "end";
}

// A return in here leaves the inline function and not the loop around it, so each value adds one
// result: "none" after a caught error, otherwise the value itself.
private mixed from_inline_code(mixed *values) {
    mixed *results = ({});

    foreach (mixed x in values) {
        results += ({ evaluate(function(mixed v) {
            foreach (mixed w in ({ v })) catch { return fail_on_one(w); };
            return "none";
        }, x) });
    }
    return results;
}

// With the value 1 the error ends the catch in each turn, so the loop must still find its place in
// the mapping and reach "end".
private mixed from_mapping_loop(mapping pairs) {
    foreach (mixed key, mixed value in pairs) catch { return fail_on_one(value); };
    return "end";
}

private int depth;

// Starting from a depth of 0, four calls are open when the innermost returns 4, and that value
// passes through eight catches.
private mixed recursing_in_catches() {
    catch {
        catch {
            if (depth++ < 3) return recursing_in_catches();
            return depth;
        };
    };
}

void test_a_return_from_a_catch_keeps_the_cells_around_it() {
    // Each row holds a label, the result and what it should be. In the last one the return ends
    // the whole pointer, so its value is 9 and not that of a catch.
    foreach (mixed *row in ({
        ({ "operands", with_operands_waiting(({ 1, 2 })), ({ 2, 2 }) }),
        ({ "timed", from_timed_code(({ 1, 3 })), 3 }),
        ({ "loops", from_loops_inside_and_out(({ 1, 4 })), 4 }),
        ({ "inline", from_inline_code(({ 1, 5 })), ({ "none", 5 }) }),
        ({ "mapping", from_mapping_loop(([ "a": 1 ])), "end" }),
        ({ "pointer", evaluate((: catch { catch { return $1; }; } :), 9), 9 }),
    })) {
        expect(row[1], row[2], row[0]);
    }
}

// Each return leaves two catches and the evaluator of each. An error afterwards must find the catch
// that is really around it.
void test_returns_through_catches_in_recursion() {
    depth = 0;
    expect(recursing_in_catches(), 4);
    // depth is still 4 from the line before, so this call does not recurse and returns 5. The
    // throw must reach the catch written here.
    expect(catch(throw(recursing_in_catches())), 5);
    expect(catch(error("After.\n")), "*After.\n");
}

void test_a_spread_waits_for_its_call_across_a_catch() {
    mixed inner, not_an_array = 5;

    // Two spread values are waiting when list(3) is called. It must receive just its own argument,
    // and the outer call must still count all three of its own.
    expect(list(({ 1, 2 })..., catch { inner = list(3); }), ({ 1, 2, 0 }));
    expect(inner, ({ 3 }));
    // The failed call had spread a 3 of its own; the catch has to go back to the two values that
    // waited outside it.
    expect(list(({ 1, 2 })..., catch(list(({ 3 })..., not_an_array...))),
           ({ 1, 2, "*Item being expanded with ... is not an array\n" }));
    expect(catch(list(({ 1, 2 })..., not_an_array...)), "*Item being expanded with ... is not an array\n");
    // Shows that the failed call above left no spread values to be counted here.
    expect(list(7), ({ 7 }));
}
