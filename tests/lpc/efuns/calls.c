inherit "/test";

object echo = build("mixed *echo(mixed *args...) { return args; } protected int secret() { return 1; }"
                    "mixed run(function body) { return evaluate(body); }"
                    "mixed relay(object to, string name, mixed arg) { return call_other(to, name, arg); }"
                    "void spoil(mixed *call) { call[0] = 0; }"
                    "void hide() { set_hide(1); }"
                    "mixed posthumous(object ob) { destruct(this_object()); return ({ ob->echo(), this_object() }); }");

void test_call_other() {
    string name = file_name(echo);
    mixed *spoilt = ({ lower_case("SPOIL") });

    expect(echo->echo(1, 2), ({ 1, 2 }));
    expect(call_other(name, "echo", 1), ({ 1 }));
    expect(call_other(echo, ({ "echo", 1, 2 }), 3), ({ 1, 2, 3 }));
    expect(call_other(({ echo, 0, name }), ({ "echo", 1 }), 2), ({ ({ 1, 2 }), 0, ({ 1, 2 }) }));
    expect(undefinedp(echo->missing(({}))), 1);
    expect(undefinedp(echo->secret()), 1);
    expect(map(new(name)->posthumous(echo), (: undefinedp :)), ({ 1, 1 }));

    // The first call frees the name that the second needs.
    expect(call_other(({ echo, echo }), spoilt, spoilt), ({ 0, 0 }));
}

void test_call_other_errors() {
    object hidden = new(file_name(echo));

    foreach (mixed *call in ({ ({}), ({ 1 }) })) {
        expect_error((: call_other(echo, $(call)) :),
                     "call_other: 1st elem of array for arg 2 must be a string\n", call);
    }
    expect_error((: "/no/such/file"->f() :), "call_other() couldn't find object\n");
    hidden->hide();
    on_apply("valid_hide", (: 0 :));
    expect_error((: file_name($(hidden))->echo() :), "call_other() couldn't find object\n");
}

void test_call_stack() {
    string parent = write_source("mixed inner(int view) { mixed s; catch(s = call_stack(view)); return s; }");
    object ob = build("inherit \"" + parent + "\"; void a() {} void z() {}"
                      "mixed outer(int view) { return inner(view); }");
    string heir = file_name(ob) + ".c";

    parent += ".c";
    expect(ob->outer(0)[0..3], ({ parent, parent, heir, "/lpc/efuns/calls.c" }));
    expect(ob->outer(1)[0..3], ({ ob, ob, ob, this_object() }));
    expect(ob->outer(2)[0..3], ({ "CATCH", "inner", "outer", "test_call_stack" }));
    expect(ob->outer(3)[0..3], ({ "local", "local", "call_other", "call_other" }));
    expect(call_stack(2)[<1], "preload");
    expect(call_stack(3)[<1], "driver");
    expect(evaluate((: call_stack(2)[0] :)), "<function>");
    foreach (int view in ({ -1, 4 })) {
        expect_error((: call_stack($(view)) :), "First argument of call_stack() must be 0, 1, 2, or 3.\n");
    }
}

mixed previous(int steps) {
    return previous_object(steps);
}

void test_previous_object() {
    // The steps, and the answer in a call from the master to here, to echo and back.
    foreach (mixed *row in ({ ({ 0, echo }), ({ 1, this_object() }), ({ 2, master() }), ({ 3, 0 }),
                              ({ 75, 0 }), ({ -1, ({ echo, this_object(), master() }) }) })) {
        expect(echo->relay(this_object(), "previous", row[0]), row[1], row[0]);
    }
    expect(all_previous_objects(), ({ master() }));
    expect_error((: previous_object(-2) :), "Illegal negative argument to previous_object()\n");
}

string my_origin() {
    return origin();
}

void test_origin() {
    expect(my_origin(), "local");
    expect(this_object()->my_origin(), "call_other");
    expect(map(({ 1 }), "my_origin"), ({ "efun" }));
    expect(evaluate((: origin() :)), "functional");
}

void test_this_player() {
    expect(this_player(), 0);
    enable_commands();
    expect(({ this_player(), this_user(), this_player(1), this_interactive() }),
           ({ this_object(), this_object(), 0, 0 }));
    disable_commands();
}

void test_error_and_throw() {
    string text = repeat_string("x", 2045);

    foreach (string *row in ({ ({ "plain", "*plain\n" }), ({ "ended\n", "*ended\n" }), ({ "", "*\n" }),
                               ({ "two\n\n", "*two\n\n" }), ({ "100%s", "*100%s\n" }),
                               ({ text + "cut", "*" + text + "\n" }) })) {
        expect(catch(error(row[0])), row[1]);
    }
    expect(catch(throw(({ 1, "a" }))), ({ 1, "a" }));
}

void test_the_budget() {
    int configured = max_eval_cost();

    expect(configured, 5000000);
    expect(set_eval_limit(70000), 70000);
    expect_true(eval_cost() > 70000);
    expect(reset_eval_cost(), 70000);
    expect_true(eval_cost() < 70000 && eval_cost() > 69900);
    set_eval_limit(configured);
}

// The tests run in central European time, by its rule and without the zone's history.
void test_the_clock() {
    foreach (int t, string text in ([
        0: "Thu Jan  1 01:00:00 1970", -1: "Thu Jan  1 00:59:59 1970", 1000000000: "Sun Sep  9 03:46:40 2001",
        2147483647: "Tue Jan 19 04:14:07 2038",
    ])) {
        expect(ctime(t), text, t);
    }
    expect(localtime(0), ({ 0, 0, 1, 1, 0, 1970, 4, 0, -3600, "CET", 0 }));
    expect(localtime(-2147483647 - 1), ({ 52, 45, 21, 13, 11, 1901, 5, 346, -3600, "CET", 0 }));
    expect_true(uptime() >= 0 && uptime() <= time());
}
