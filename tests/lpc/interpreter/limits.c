// The budget, the depth of calls and the height of the stack.
inherit "/test";

#define TOO_LONG "Too long evaluation. Execution aborted.\n"

int counter;
mixed outcome;

// Builds the same function with and without the statements and subtracts the two costs, so the
// price of the surrounding code cancels out. eval_cost() falls as instructions run, which is why
// the later reading is subtracted from the earlier one.
private int cost_of(string statements) {
    string timed = "int n; void g() {}\n" +
                   "int f(int i, int j, mixed *a) { int start = eval_cost(); n = n; %s return start - eval_cost(); }";

    return build(sprintf(timed, statements))->f(1, 2, ({ 1, 2 })) - build(sprintf(timed, ""))->f();
}

// Leaves the number of completed increments in counter, a global because the loop ends in an abort
// and can return nothing. The small limit must be set before reset_eval_cost(), which refills from
// the limit in force. The usual limit goes back before the loop, since nothing after the loop
// would run.
private void count_on_a_budget(int budget) {
    int usual = max_eval_cost();

    counter = 0;
    set_eval_limit(budget);
    reset_eval_cost();
    set_eval_limit(usual);
    while (1) counter++;
}

// Recurses until so many frames are open.
private mixed at_depth(int depth, string what) {
    // The size of the call stack includes the frames that were open before the first at_depth(),
    // so depth is a total and not a number of recursions.
    if (sizeof(call_stack()) < depth) return at_depth(depth, what);
    if (what == "catch") catch(counter++);
    return outcome = "ran";
}

private mixed *list(mixed *values...) {
    return values;
}

void test_each_instruction_costs_one() {
    foreach (string statements, int cost in ([
        "i++;": 3, "n += i;": 4, "i = i + j;": 4, "a[0] = i;": 5, "i = sizeof(a);": 4, "i = time();": 3,
        "g();": 4, "catch { };": 4, "for (; i < 11; i++) ;": 12, "foreach (i in a) ;": 6
    ])) {
        expect(cost_of(statements), cost, statements);
    }
}

// Six instructions lie between the refill and the loop, and the second of its four does the counting.
void test_the_budget_ends_at_the_exact_instruction() {
    for (int budget = 20; budget < 28; budget++) {
        string log = log_of((: count_on_a_budget, budget :));

        // The increments are instructions 8, 12, 16, 20 and so on, and the instruction that uses
        // up the budget does not run: 20 gives 3, while 21 gives 4.
        expect(counter, (budget - 5) / 4, budget);
        expect_contains(log, "object /lpc/interpreter/limits: eval_cost too big 5000000\n" + TOO_LONG);
    }
}

void test_no_catch_stops_an_error_of_budget_or_depth() {
    outcome = 0;
    expect_contains(log_of((: outcome = catch(catch(count_on_a_budget(100))) :)),
                    "Can't catch eval cost too big error.\n");
    expect_contains(log_of((: outcome = catch(at_depth(100, "")) :)), "Can't catch too deep recursion error.\n");
    expect_contains(log_of((: outcome = catch(list(allocate(1000)...)) :)), "Can't catch too deep recursion error.\n");
    // Had the catch around at_depth() or list() stopped the error, its message would now be in
    // outcome.
    expect(outcome, 0);
    expect(catch(throw(1)), 1);
}

void test_there_are_75_frames() {
    expect(log_of((: at_depth, 75, "" :)), "");
    expect_contains(log_of((: at_depth, 76, "" :)), "Too deep recursion.\n");
    // A catch takes a frame of its own: opened in frame 74 it still fits, opened in frame 75 it
    // would be the 76th.
    expect(log_of((: at_depth, 74, "catch" :)), "");
    outcome = 0;
    expect_contains(log_of((: at_depth, 75, "catch" :)), "Too deep recursion.\n");
    expect(outcome, 0);
}

// Each of these runs its callee in an evaluator of its own, on the native stack.
void test_recursion_through_the_driver_ends_at_the_same_depth() {
    foreach (string call in ({ "this_object()->go()", "map(({ 1 }), \"go\")", "evaluate((: go() :))",
                               "catch(catch(catch(go())))" })) {
        object ob = build("mixed go() { return " + call + "; }");

        // This shorter text fits both the plain message and the one about an error that can't be
        // caught, which the nested catches may bring up.
        expect_contains(log_of((: $(ob)->go() :)), "deep recursion", call);
    }
}

// The overflow strikes while a frame is being set up, at each of its cells in turn.
void test_a_full_stack_is_reported_in_the_caller() {
    string locals = "mixed a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t;";
    object second = build("mixed go(object other) { " + locals + " return other->go(this_object()); }");

    foreach (string call in ({ "other->go(this_object(), 1, 2)", "evaluate((: go, other, 1 :))",
                               "evaluate(function(object x) { " + locals + " return x->go(x); }, other)" })) {
        object first = build("mixed go(object other, mixed *rest...) { " + locals + " return " + call + "; }");

        // The unfinished array keeps its zeros on the stack while first->go() runs, which leaves
        // less room for frames. Each further zero moves all later frames up by one cell, and the
        // 24 positions outnumber the 21 cells of the parameter and locals in second.
        for (int padding = 0; padding < 24; padding++) {
            object padded = build("mixed go(object first, object second) { return ({ " +
                                  repeat_string("0,\n", 600 + padding) + "first->go(second) }); }");

            expect_contains(log_of((: $(padded)->go($(first), $(second)) :)), "stack overflow", call);
        }
    }
}
