// How arguments reach a function: dropped, padded, collected and spread.
inherit "/test";

// Has no body anywhere here, so that a call compiles but fails when it runs.
varargs void only_declared();

// Reports the undefined state of both parameters and of a local that is never set, because a plain
// 0 and a missing argument look equal otherwise.
varargs mixed *two(mixed a, mixed b) {
    mixed local;

    return ({ a, b, undefinedp(a), undefinedp(b), undefinedp(local) });
}

varargs mixed *collect(mixed first, mixed *rest...) {
    return ({ first, rest });
}

mixed nothing() {
    return 0;
}

private mixed *spread(mixed before, mixed after) {
    return collect(before..., "between", after...);
}

void test_surplus_arguments_are_dropped_and_missing_ones_undefined() {
    // The surplus ({ 3 }) must not end up in the cell of the local, which has to be undefined
    // still.
    expect(this_object()->two(1, "b", ({ 3 }), "d"), ({ 1, "b", 0, 0, 1 }));
    // The 0 that was passed counts as defined, while the missing second argument is 0 and
    // undefined.
    expect(two(0), ({ 0, 0, 0, 1, 1 }));
    expect(undefinedp(nothing()), 0);
}

void test_the_last_parameter_can_collect() {
    expect(collect(), ({ 0, ({}) }));
    expect(collect(1), ({ 1, ({}) }));
    expect(collect(1, "b", 3), ({ 1, ({ "b", 3 }) }));
    expect(this_object()->collect(1, 2), ({ 1, ({ 2 }) }));
}

void test_spreading() {
    // random(1) is 0, so this is "a0", but put together at run time instead of being a constant.
    mixed *held = ({ "a" + random(1), ({ 2 }) });

    // An empty array adds no argument at all, so "between" moves up to become the first.
    expect(spread(({}), ({})), ({ "between", ({}) }));
    expect(spread(({ 1 }), held), ({ 1, ({ "between", "a0", ({ 2 }) }) }));
    expect(({ held..., 3, ({})..., (held + held)... }), held + ({ 3 }) + held + held);
    expect(sprintf("%s %d", ({ "a", 1 })...), "a 1");
    ::expect(({ 1, 1 })...);
}

// The master's error handler makes the next call, and must not get the arguments that were spread.
void test_an_error_between_a_spread_and_its_call() {
    expect_error((: spread, ({ 1, 2, 3 }), 4 :), "Item being expanded with ... is not an array\n");
    expect_error((: only_declared(({ 1, 2, 3 })...) :), "Undefined function called: only_declared\n");
    // A count left over from the failed spreads would show here as extra arguments.
    expect(collect(1, 2), ({ 1, ({ 2 }) }));
}

void test_the_kinds_of_efun_arguments() {
    // Being mixed, the value gets past the type checks of the compiler, and the efun itself has to
    // refuse it.
    mixed number = 5;

    expect_error((: capitalize($(number)) :), "Bad argument 1 to capitalize()\nExpected: string Got: 5.\n");
    expect_error((: explode("a", $(number)) :), "Bad argument 2 to explode()\nExpected: string Got: 5.\n");
    expect_error((: sprintf($(number), 1) :), "Bad argument 1 to sprintf()\nExpected: string Got: 5.\n");
}
