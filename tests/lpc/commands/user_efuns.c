// The efuns for messages and users, as far as no connection is needed.
inherit "/test";

object room, speaker, first, second;

object thing(object place) {
    object ob = new("/lpc/commands/fixtures/thing");

    if (place) {
        ob->move(place);
        ob->live();
    }
    return ob;
}

void test_the_forms_of_targets_and_exclusions() {
    room = thing(0);
    speaker = thing(room);
    // Moved in before first, so first stands ahead of it in the inventory and hears first. The
    // last check needs that order: the nested message must come before second's turn.
    second = thing(room);
    first = thing(room);
    // Each row has the call, then what first hears and what second hears.
    foreach (mixed *row in ({
        ({ (: speaker->act((: say :), "x") :), "x", "x" }),
        ({ (: speaker->act((: say :), "x", first) :), "", "x" }),
        ({ (: speaker->act((: say :), "x", ({ first, second })) :), "", "" }),
        ({ (: tell_room(room, 5, second) :), "5", "" }),
        ({ (: tell_room(file_name(room), "x", ({ first })) :), "", "x" }),
        ({ (: message("k", "x", room) :), "k:x", "k:x" }),
        ({ (: message("k", "x", file_name(first)) :), "k:x", "" }),
        ({ (: message("k", "x", ({ first, second }), first) :), "", "k:x" }),
        ({ (: tell_object(second, "x") :), "", "x" }),
    })) {
        evaluate(row[0]);
        // take_heard() empties what it returns, so the same listeners serve for each row. The two
        // joined texts are compared with the last two fields of the row.
        expect(map(({ first, second })->take_heard(), (: implode($1, "") :)), row[1..], row[0]);
    }

    // A listener that excludes somebody else does not change whom the speaker excludes.
    first->when_hearing((: tell_room(thing(0), "y", speaker) :));
    tell_room(room, "x", second);
    expect(second->take_heard(), ({}));
}

void test_errors() {
    expect_error((: tell_room("/nowhere", "x") :), "Bad argument 1 to tell_room()\n");
    expect_contains(error_of((: message("k", "x", 5) :)), "Bad argument 3 to message");
    expect_contains(error_of((: message("k", ({}), 0) :)), "Bad argument 2 to message");
    expect_error((: query_idle(this_object()) :), "query_idle() of non-interactive object.\n");
}

mixed *resolved;

// Collects the arguments in an array, so the check sees their number as well as their values.
void on_resolved(mixed *args...) {
    resolved = args;
}

void test_without_a_connection() {
    receive(repeat_string("x", 9000));
    flush_messages();
    flush_messages(this_object());
    enable_commands();
    notify_fail((: 0 :));
    // allocate(9) is an array of nine zeros, one for each call in the list.
    expect(({ input_to("f", 1, ({ 1 })), get_char((: 0 :), ({ 1 })), in_input(), interactive(),
              userp(this_object()), query_ip_name(), query_ip_number(this_object()),
              query_snoop(this_object()), query_snooping(this_object()) }), allocate(9));
    expect(users(), ({}));
    expect(snoop(this_object()), this_object());
    expect_true(sizeof(query_host_name()));
    expect(resolve("localhost", "on_resolved"), 0);
    // Read right after resolve(), so the callback must have run before that returned.
    expect(resolved, ({ "localhost", 0 }));
}
