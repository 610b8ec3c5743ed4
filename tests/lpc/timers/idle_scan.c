// setting: time to clean up : 600
// setting: time to swap : 2000
inherit "/lpc/timers/fixtures/swapper";

#define TIMED "/lpc/timers/fixtures/timed"

string *asked;
function check;
int scan_is_due_at;

object sleeper;
object beater;

// The scan follows the heart beats of its cycle, and the call-outs follow the scan.
void heart_beat() {
    if (time() < scan_is_due_at) return;
    set_heart_beat(0);
    call_out((: (evaluate(check), release()) :), 0);
}

// Moves the clock 900 seconds, past the 600 for cleaning up, and runs the body after the scan. The
// tests depend on their order: sleeper has been idle for 900, 1800 and then 2700 seconds, so only
// the third scan passes the 2000 for swapping.
void after_next_scan(function body) {
    asked = ({});
    check = body;
    scan_is_due_at = time() + 900;
    hold();
    advance_clock(900);
    set_heart_beat(1);
}

mixed answer(string name, mixed result, object ob, int users) {
    asked += ({ name + users });
    // The result may be a plain value, which comes back as it is, or a function, which gets the
    // object that was asked.
    return evaluate(result, ob);
}

object idler(string name, mixed result) {
    object ob = new(TIMED);

    ob->set_on_clean_up((: answer, name, result :));
    return ob;
}

void test_idle_objects_are_asked_newest_first() {
    object victim;

    sleeper = build("int kept = 42;");
    beater = build("void create() { set_heart_beat(1); }");

    on_apply("error_handler", (: 0 :));
    idler("again", 1);
    victim = idler("never", 1);
    // Being newer than victim, it is asked first and destructs it, so "never" does not appear
    // among the names.
    idler("killer", (: (destruct($(victim)), destruct($1)) :));
    idler("failing", (: error("boom") :));
    idler("once", 0);
    after_next_scan((: expect(asked, ({ "once0", "failing0", "killer0", "again0" })) :));
}

void test_only_an_answer_of_zero_ends_the_asking() {
    on_apply("error_handler", (: 0 :));
    empty_call_cache();
    // The one that answered 0 is left out and the killer is gone. An error does not count as an
    // answer of zero, so "failing" is asked again.
    after_next_scan((: expect(asked, ({ "failing0", "again0" })) :));
}

void check_swapped() {
    expect(is_swapped(sleeper), 1);
    expect(is_swapped(beater), 0);
    // Listing the variables needs the program and brings it back into memory, hence the 0 that
    // follows.
    expect(variables(sleeper), ({ "kept" }));
    expect(is_swapped(sleeper), 0);
}

void test_programs_are_swapped_once_their_time_has_come() {
    on_apply("error_handler", (: 0 :));
    expect(is_swapped(sleeper), 0);
    after_next_scan((: check_swapped :));
}

void test_a_blueprint_is_told_how_many_use_its_program() {
    string source = "int users; int clean_up(int count) { users = count; } int query() { return users; }";
    object alone = build(source);
    object inherited = build(source);

    on_apply("error_handler", (: 0 :));
    // An heir that has its own clean_up() does not bring the parent into the cache.
    build(sprintf("inherit %O; int clean_up(int count) { return 0; }", file_name(inherited)));
    empty_call_cache();
    after_next_scan((: expect(({ $(alone), $(inherited) })->query(), ({ 1, 2 })) :));
}
