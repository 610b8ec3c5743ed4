// setting: maximum evaluation cost : 100000
// Applies that change the world under a parse, and sentences that are made to keep it busy.
inherit "/lpc/parser/fixtures/scene";

object handler;

void furnish() {
    new_scene();
    add_rules("get", "OBS");
    thing("box", "box", "room");
    thing("ball2", "ball", "room");
    thing("ball1", "ball", "room");
    // The old handler's "put" rules would otherwise stay beside those of the new one.
    if (handler) destruct(handler);
    handler = build("function deed; void on_do(function f) { deed = f; }"
                    "void create() { parse_init(); parse_add_rule(\"put\", \"STR\");"
                    "    parse_add_rule(\"put\", \"OBS in OBJ\"); parse_add_rule(\"put\", \"OBS in OBJ\"); }"
                    "void do_verb_rule() { evaluate(deed); } int quit() { parse_remove(\"put\"); return 1; }"
                    "mixed parse_for(object user, string s) { return parse_my_rules(user, s, 1); }");
}

void expect_clean_audit() {
    expect(check_memory(), "Performing memory tests ...\n");
}

int kill(object ob) {
    if (ob) destruct(ob);
    return 1;
}

void test_rules_that_go_while_they_are_tried() {
    furnish();
    // quit() returns 1, so && yields "No." as the refusal after the rules being tried are gone.
    // The second sentence then finds no rule that fits, hence -1.
    me->set("can", (: handler->quit() && "No." :));
    expect(outcome("put balls in box"), "message ('No.')");
    expect(outcome("put balls in box"), -1);

    furnish();
    handler->on_do((: fail("  a destructed handler was called") :));
    // kill() returns 1, so the box consents while its answer removes the object that owns the
    // rule. The deed set above must then not run.
    things["box"]->set("indirect", (: kill(handler) :));
    expect(outcome("put balls in box"), 1);
}

void test_objects_that_go_while_they_are_asked() {
    furnish();
    things["ball1"]->set("direct", (: kill(things["ball1"]) :));
    expect(outcome("get ball"), "get OBS (ball2)");

    furnish();
    // ball1 goes while ball2 answers; its place in the plural result stays and holds 0.
    things["ball2"]->set("direct", (: kill(things["ball1"]) :));
    expect(outcome("get balls"), "get OBS ((ball2 0))");

    furnish();
    things["ball1"]->set("when asked", (: kill :));
    expect(outcome("get ball"), "get OBS (ball2)");

    furnish();
    me->set("can", (: kill(me) :));
    expect(outcome("get box"), -2);
}

void test_only_a_command_may_parse_again() {
    furnish();
    me->set("can", (: me->parse("get box") :));
    expect_error((: outcome("get box") :), "Illegal to call parse_sentence() recursively.\n");

    // With the refusal gone from "can", the second command runs from the deed instead. The outer
    // outcome() is then expected to show the inner result.
    me->set("can", 1);
    handler->on_do((: expect(outcome("get box"), "get OBS (box)") :));
    expect(outcome("put balls in box"), "get OBS (box)");

    // parse_my_rules() makes its call while the parse still holds its state.
    expect_error((: handler->parse_for(me, "put balls in box") :),
                 "Illegal to call parse_sentence() recursively.\n");
    expect(outcome("get box"), "get OBS (box)");
}

int countdown;

void fail_at_zero() {
    if (--countdown == 0) error("boom");
}

// Round n raises an error at the n-th message that is not a bare newline: in round 3 the third
// call brings countdown from 1 to 0. The loop ends with the first parse that completes, when n
// exceeds the number of messages.
void test_an_error_at_any_line_of_debug_output_leaves_nothing_behind() {
    int line;

    furnish();
    things["ball1"]->set("direct", "Hot.");
    me->set("when told", (: $1 != "\n" && fail_at_zero() :));
    do {
        reset_eval_cost();
        countdown = ++line;
        // Has the box's words read again, so that this work is repeated in each round.
        things["box"]->refresh();
    } while (catch(me->parse("put balls in box", 2)));
    // Without debug output the loop would stop after one round and prove nothing.
    expect_true(line > 50);
    expect_clean_audit();
}

void test_the_audit_knows_what_a_running_parse_holds() {
    furnish();
    things["ball1"]->set("direct", "Hot.");
    // The comma expression audits the heap in mid-parse, then yields 1 as the box's consent.
    things["box"]->set("indirect", (: (expect_clean_audit(), 1) :));
    expect(outcome("put balls in box"), 1);
}

void test_a_failed_reading_does_not_spoil_the_next() {
    furnish();
    add_rules("mark", "OBJ STR STR");
    expect(outcome("mark ball x y z"), "ambiguous ((ball2 ball1))");
}

void test_endless_searches_are_cut_off() {
    furnish();
    thing("watch", "pocket watch", "room");
    add_rules("chant", "STR STR STR STR STR STR to WRD");
    // The second sentence ends at "to", so WRD has nothing to match. Its 250 words can be shared
    // among six STR tokens in over seven billion ways, each of them a failure.
    foreach (string sentence in ({ "get" + repeat_string(" pocket watch", 100),
                                   "chant" + repeat_string(" om", 250) + " to" })) {
        expect_contains(log_of((: me->parse($(sentence)) :)), "Too long evaluation. Execution aborted.\n");
    }
    expect(outcome("get box"), "get OBS (box)");
}
