// setting: maximum evaluation cost : 200000
inherit "/test";

#define TIMED "/lpc/timers/fixtures/timed"

string beats;
int passes;

object beating(int interval, function body) {
    object ob = new(TIMED);

    ob->set_on_beat(body);
    ob->beat(interval);
    return ob;
}

void note(string text) {
    beats += text;
}

void end_of_pass(int wanted, string expected) {
    note("|");
    if (++passes < wanted) return;
    expect(beats, expected);
    // The beating objects, this one included, must go before the next test starts, or their notes
    // would mix with its own.
    foreach (object ob in heart_beats()) destruct(ob);
    release();
}

// Notes a "|" in each pass, after the objects that are beating already.
void expect_passes(int wanted, string expected) {
    beats = "";
    passes = 0;
    hold();
    beating(1, (: end_of_pass($(wanted), $(expected)) :));
}

void test_intervals() {
    object ob = new(TIMED);

    // What is asked for, and the interval after that.
    foreach (int *row in ({ ({ -5, 1 }), ({ 3, 3 }), ({ -5, 3 }), ({ 40000, 32767 }), ({ 0, 0 }) })) {
        // The rows build on each other, as they all set the same object: a negative interval
        // starts a beat of 1 when there is none but leaves a running 3 as it is, and 40000 is cut
        // to 32767.
        ob->beat(row[0]);
        expect(query_heart_beat(ob), row[1], row);
    }
}

void test_the_list_keeps_its_order_and_hides_objects() {
    object a = beating(1, 0);
    object b = beating(1, 0);
    object c = beating(1, 0);

    for (int i = 0; i < 200; i++) {
        a->beat(0);
        a->beat(7);
    }
    b->beat(2);
    c->hide();
    expect(heart_beats(), ({ b, c, a }));
    expect(map(({ a, b, c }), (: query_heart_beat :)), ({ 7, 2, 1 }));
    on_apply("valid_hide", (: 0 :));
    expect(heart_beats(), ({ b, a }));
    foreach (object ob in ({ a, b, c })) destruct(ob);
    expect(heart_beats(), ({}));
}

void test_rows_that_come_and_go_during_a_pass() {
    object later;
    object newcomer = beating(0, (: note("n") :));

    beating(1, (: (note("a"), $1->beat(0)) :));
    beating(3, (: note("b") :));
    build("void create() { set_heart_beat(1); }");
    later = new(TIMED);
    // Destructs later before its turn in the first pass, so "never" is not noted. The newcomer
    // joins the list behind the object that notes the bar and waits for the second pass, where its
    // "n" follows the bar. The third pass adds "b", which gives "ac|", "c|", "n" and "bc|".
    beating(1, (: (note("c"), $(later) && destruct($(later)), $(newcomer)->beat(1)) :));
    later->set_on_beat((: note("never") :));
    later->beat(1);
    expect_passes(3, "ac|c|nbc|");
}

void spin() {
    note("s");
    while (1) {}
}

void test_only_a_spent_budget_stops_a_heart_beat() {
    on_apply("error_handler", (: 0 :));
    beating(1, (: (note("e"), error("boom")) :));
    beating(1, (: spin :));
    beating(1, (: note(eval_cost() > 199900 ? "f" : "short of budget") :));
    // The plain error leaves its object beating, so "e" returns in the second pass, while the one
    // that used up its budget is gone. Each "f" shows that the next object started with a fresh
    // budget of nearly 200000.
    expect_passes(2, "esf|ef|");
}

void test_this_player_is_the_living_behind_the_shadows() {
    object living = new(TIMED);

    living->come_alive();
    beating(1, (: note(this_player() == $(living) ? "y" : "n") :))->cover(living);
    beating(1, (: note(this_player() ? "y" : "n") :));
    expect_passes(1, "yn|");
}
