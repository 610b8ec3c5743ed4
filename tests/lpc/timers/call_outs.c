// setting: maximum evaluation cost : 200000
inherit "/test";

#define TIMED "/lpc/timers/fixtures/timed"

mixed *seen;
int start;
int looping;

void note(mixed *what...) {
    seen += ({ what });
}

void note_time(mixed name) {
    note(name, time() - start);
}

void expect_seen(mixed *expected) {
    expect(seen, expected);
    release();
}

// What must have been noted once so many seconds have passed.
void expect_after(int seconds, mixed *expected) {
    hold();
    // The check is itself a call-out and is registered last. Calls due in the same second run in
    // the order of their registration, so it comes after all that the test has scheduled for that
    // second.
    call_out("expect_seen", seconds, expected);
    advance_clock(seconds);
}

void begin() {
    seen = ({});
    start = time();
}

void test_time_left_and_handles() {
    int last = call_out("note", 0);

    remove_call_out(last);
    foreach (int delay in ({ 0, 1, 31, 32, 40, 1000, 2147483647, -5 })) {
        int handle = call_out("note", delay);
        int left = delay < 0 ? 0 : delay;

        // The low five bits of a handle are its slot, the due time modulo 32, and the bits above
        // go up by one with each registration. A delay of 40 thus shares the slot of a delay of 8,
        // and -5 counts as 0.
        expect(handle & 31, (time() + left) & 31, delay);
        expect(handle >> 5, (last >> 5) + 1, delay);
        expect(find_call_out("note"), left, delay);
        expect(find_call_out(handle), left, delay);
        expect(new(TIMED)->cancel(handle), left, delay);
        expect(find_call_out(handle), -1, delay);
        expect(remove_call_out("note"), -1, delay);
        last = handle;
    }
    foreach (int handle in ({ 0, -1, -2147483647 - 1 })) expect(remove_call_out(handle), -1, handle);
}

void test_handles_survive_the_growth_of_their_table() {
    int *handles = allocate(1000, (: call_out("note", 1 + $1) :));

    // Only the even indexes go here. In the second round handles[2] therefore gives -1, while
    // handles[3], registered with delay 4, still gives 4.
    for (int i = 0; i < 1000; i += 2) remove_call_out(handles[i]);
    expect(map(handles, (: remove_call_out :)), allocate(1000, (: $1 % 2 ? 1 + $1 : -1 :)));
}

void test_names_are_searched_by_slot_and_then_by_time() {
    // This delay leads to slot 0.
    int wrap = 64 - time() % 32;
    object other = new(TIMED);

    call_out("note", wrap - 1);
    call_out("note", wrap + 32);
    call_out("note", wrap);
    call_out((: note :), wrap + 1);
    other->later("note", wrap + 2);
    expect(call_out_info(), ({
        ({ this_object(), "note", wrap }), ({ this_object(), "note", wrap + 32 }),
        ({ this_object(), "<function>", wrap + 1 }), ({ other, "note", wrap + 2 }),
        ({ this_object(), "note", wrap - 1 }),
    }));
    // The name matches neither the function pointer nor the call of the other object. Removal
    // without an argument then drops the function pointer as well, but still leaves the other
    // object alone.
    foreach (int left in ({ wrap, wrap + 32, wrap - 1, -1 })) expect(remove_call_out("note"), left);
    expect(remove_call_out(), 0);
    expect(call_out_info(), ({ ({ other, "note", wrap + 2 }) }));
    other->cancel_all();
}

void test_calls_of_a_destructed_object_stay_until_they_are_swept() {
    foreach (function sweep in ({ (: remove_call_out() :), (: reclaim_objects() :) })) {
        object ob = new(TIMED);
        int handle = ob->later("run", 50);

        destruct(ob);
        expect(find_call_out(handle), 50);
        expect(call_out_info(), ({}));
        evaluate(sweep);
        expect(find_call_out(handle), -1);
    }
    expect(new(TIMED)->later_after_death(), 0);
}

// Runs at second 6, when the note due at 38 has 32 seconds left. The new call with delay 0 still
// runs in that second, behind those already waiting.
void chain() {
    call_out("note_time", 0, "chained");
    note("left", remove_call_out("note"));
}

void test_order_and_time_of_calls() {
    begin();
    // The delays 6, 38 and 70 differ by multiples of 32 and share a slot, so only the due time
    // keeps the far call from running early.
    call_out("note_time", 70, "far");
    call_out("chain", 6);
    call_out((: note_time :), 6, "second");
    call_out("note", 38, "cancelled");
    call_out("note_time", 6, "third");
    call_out("note_time", 0, "now");
    expect_after(100, ({
        ({ "now", 0 }), ({ "left", 32 }), ({ "second", 6 }), ({ "third", 6 }), ({ "chained", 6 }),
        ({ "far", 70 }),
    }));
}

protected void note_context(mixed argument) {
    note(origin(), undefinedp(argument), check_memory());
}

void test_arguments_and_origin() {
    object ob = new(TIMED);

    begin();
    call_out("note_context", 0, ob);
    ob->later("run", 0, (: note("the object is gone") :));
    destruct(ob);
    expect_after(0, ({ ({ "internal", 1, "Performing memory tests ...\n" }) }));
}

void test_this_player() {
    object living = new(TIMED);
    object giver = new(TIMED);
    object gone = new(TIMED);
    object cover = new(TIMED);
    function note_player = (: note(this_player()) :);

    begin();
    living->come_alive();
    giver->come_alive();
    // Registered while giver is the current player, so giver is what it sees. The next two are
    // registered under gone, which is destructed before they run, and fall back to the living they
    // belong to: living itself, then living behind its cover. The test object is no living and
    // sees 0.
    living->later("run", 0, note_player);
    gone->come_alive();
    living->later("run", 0, note_player);
    cover->later("run", 0, note_player);
    call_out(note_player, 0);
    cover->cover(living);
    destruct(gone);
    expect_after(0, ({ ({ giver }), ({ living }), ({ living }), ({ 0 }) }));
}

void test_an_error_ends_only_its_own_call() {
    begin();
    // Only code that runs has a file and a line.
    on_apply("error_handler", (: note($1["error"], member_array("file", keys($1)) >= 0) :));
    call_out("#global_init#", 0);
    call_out("no_such_function", 0);
    call_out((: error("boom") :), 0, ({ "an argument" }));
    call_out("note", 0, "after");
    expect_after(0, ({ ({ "*Illegal function name\n", 0 }), ({ "*boom\n", 1 }), ({ "after" }) }));
}

void loop() {
    if (!looping) return;
    // The successor has to be registered first, because the endless loop below ends only when the
    // evaluation limit aborts the call. With delay 0 it is due at once, so stop_looping() is
    // reached only if the driver breaks off the chain.
    call_out("loop", 0);
    while (1) {}
}

void stop_looping() {
    looping = 0;
    expect_contains(read_file("/log/debug.log"),
                    "Maximum evaluation cost reached while trying to process call_outs\n");
    release();
}

void test_an_endless_chain_stops_neither_the_loop_nor_the_clock() {
    hold();
    looping = 1;
    call_out("loop", 0);
    call_out("stop_looping", 2);
}
