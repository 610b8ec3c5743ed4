// Checks how commands are matched to actions, which objects may offer them, when they are removed,
// and how livings are found by name. The tests build new things with set_scene(), let them offer
// actions to each other, run commands as the user, and compare what was heard or which actions are
// left. Expected lists of actions run from the newest to the oldest.
inherit "/test";

#define MOVED(ob) "Illegal to move or destruct an object (" + file_name(ob) + \
    ") defining actions from a verb function which returns zero.\n"

object user, tool, room, elsewhere;

varargs object thing(object place) {
    object ob = new("/lpc/commands/fixtures/thing");

    if (place) ob->move(place);
    return ob;
}

// Leaves the user not yet living, which test_living_names() relies on. The room comes first
// because the user and the tool are moved into it.
void set_scene() {
    room = thing();
    elsewhere = thing();
    user = thing(room);
    tool = thing(room);
}

string *verbs_of(object ob) {
    return map(ob->act((: commands :)), (: $1[0] :));
}

// Gives the user an action of this object, which must be near for it.
varargs void offer_own(mixed fun, string verb) {
    move_object(room);
    // live() also makes the user this_player(), and that is who add_action() gives the action to.
    user->live();
    add_action(fun, verb);
}

void test_matching() {
    // Longer than the 99 characters to which the verb is cut when the action's own verb is empty.
    // An exact verb of 120 is reported whole.
    string long_word = repeat_string("w", 120);

    // Each row has the action's verb, its flag, the command, and what the tool hears as verb/rest,
    // or 0 when nothing matches. Flag 0 wants the whole first word, 1 accepts a prefix, and 2
    // takes the verb from what follows the prefix, so "'hello there" is heard as "hello/hello
    // there".
    foreach (mixed *row in ({
        ({ "look", 0, "look", "look/none" }),
        ({ "look", 0, "look  at me  ", "look/ at me" }),
        ({ "look", 0, "lookup", 0 }),
        ({ "look", 0, " look", 0 }),
        ({ "look", 4, "look", "look/none" }),
        ({ "look at", 0, "look at", 0 }),
        ({ long_word, 0, long_word, long_word + "/none" }),
        ({ "n", 1, "north", "north/none" }),
        ({ "n", 1, "n e", "n/e" }),
        ({ "look at", 1, "look at me", "look/at me" }),
        ({ "'", 2, "'hello there", "hello/hello there" }),
        ({ "'", 3, "'", "/" }),
        ({ "look at", 2, "look at me", "/ me" }),
        ({ "", 0, "any thing", "any/thing" }),
        ({ "", 0, long_word + " x", long_word[0..98] + "/x" }),
        ({ "", 0, "   ", 0 }),
    })) {
        set_scene();
        tool->offer(user, "note", row[0], row[1]);
        expect(user->run(row[2]) > 0, row[3] != 0, row);
        expect(tool->take_heard(), row[3] ? ({ row[3] }) : ({}), row);
    }
    expect(query_verb(), 0);
}

void test_the_newest_action_is_tried_first() {
    set_scene();
    tool->offer(user, "note", ({ "a", 5, "b" }));
    tool->offer(user, "decline", "a", 1);
    expect(user->act((: commands :)),
           ({ ({ "a", 1, tool, "decline" }), ({ "b", 0, tool, "note" }), ({ "a", 0, tool, "note" }) }));
    user->run("a");
    expect(tool->take_heard(), ({ "declined", "a/none" }));
}

void test_only_what_is_near_gives_actions() {
    set_scene();
    room->offer(user, "note", "room");
    thing(user)->offer(user, "note", "carried");
    user->offer(user, "note", "own");
    thing(tool)->offer(user, "note", "inside another");
    elsewhere->offer(user, "note", "far");
    expect(verbs_of(user), ({ "own", "carried", "room" }));
    // Neither has an environment, and that counts as being in the same place.
    elsewhere->offer(room, "note", "both nowhere");
    expect(verbs_of(room), ({ "both nowhere" }));
}

void test_a_shadow_adds_actions_for_its_victim() {
    object victim = build("int open() { return 1; } static int closed() { return 1; }");
    object cover = thing();

    set_scene();
    cover->act((: shadow :), victim, 1);
    // The action is recorded for the victim, not for the cover. "closed" is static there and adds
    // none.
    cover->offer(room, "open", "a");
    cover->offer(room, "closed", "b");
    expect(room->act((: commands :)), ({ ({ "a", 0, victim, "open" }) }));
}

void test_parting_removes_actions() {
    // Each row has the deed, the verbs the user keeps and the verbs the tool keeps, or 0 once the
    // tool is destructed. The carried thing loses its action even though it lands in the room
    // beside the user.
    foreach (mixed *row in ({
        ({ (: user->move(elsewhere) :), ({ "own", "carried" }), ({}) }),
        ({ (: tool->move(elsewhere) :), ({ "own", "carried", "room" }), ({}) }),
        ({ (: destruct(tool) :), ({ "own", "carried", "room" }), 0 }),
        ({ (: first_inventory(user)->move(room) :), ({ "own", "room", "tool" }), ({ "user" }) }),
        ({ (: user->act((: disable_commands :)) :), ({}), ({ "user" }) }),
    })) {
        set_scene();
        user->offer(tool, "note", "user");
        tool->offer(user, "note", "tool");
        room->offer(user, "note", "room");
        thing(user)->offer(user, "note", "carried");
        user->offer(user, "note", "own");
        evaluate(row[0]);
        expect(verbs_of(user), row[1], row[0]);
        expect(tool && verbs_of(tool), row[2], row[0]);
    }
}

void test_no_action_outlives_its_object() {
    set_scene();
    // No environment or inventory links these two, yet destructing one must still remove its
    // action from the other.
    elsewhere->offer(room, "note", "both nowhere");
    destruct(elsewhere);
    expect(verbs_of(room), ({}));

    // A user that is no longer living keeps its actions when they part.
    tool->offer(user, "note", "a");
    reload_object(user);
    tool->move(thing());
    destruct(tool);
    expect(verbs_of(user), ({}));
}

void test_remove_action() {
    set_scene();
    tool->offer(user, "note", ({ "a", "a", "b" }));
    tool->offer(user, (: 1 :), "c");
    expect(room->act((: remove_action :), "note", "a"), 0);
    expect(tool->act((: remove_action :), "decline", "a"), 0);
    expect(tool->act((: remove_action :), "note", "c"), 0);
    expect(tool->act((: remove_action :), "note", "a"), 1);
    expect(verbs_of(user), ({ "c", "b", "a" }));
}

string verb_after_removal;

int remove_myself(string rest) {
    remove_action("remove_myself", query_verb());
    verb_after_removal = query_verb();
    return to_int(rest);
}

void test_a_verb_that_removes_actions_must_take_the_command() {
    set_scene();
    // random(1) is 0, so the verb is "v0", but it is built at run time and no literal here keeps
    // the string alive for query_verb().
    offer_own("remove_myself", "v" + random(1));
    expect_true(user->run("v" + random(1) + " 1"));
    expect(verb_after_removal, "v" + random(1));
    offer_own("remove_myself", "a");
    expect_error((: user->run("a 0") :), "Illegal to call remove_action() [caller was " +
                 file_name() + "] from a verb returning zero.\n");
    expect(query_verb(), 0);
}

// However the removal is hidden in or before a nested command, the outer parser learns of it.
void test_nested_commands_do_not_hide_a_removal() {
    foreach (function deed in ({
        (: tool->move(elsewhere) :),
        (: (tool->move(elsewhere), user->run("nothing")) :),
        (: (tool->move(elsewhere), user->run("fine")) :),
        (: (tool->move(elsewhere), error_of((: user->run("fail") :))) :),
        (: user->run("leave") :),
    })) {
        set_scene();
        user->offer(user, "note", "fine");
        user->offer(user, (: error("Failed.\n") :), "fail");
        user->offer(user, (: tool->move(elsewhere) || 1 :), "leave");
        // The && 0 makes the verb decline after the deed, and it is this that turns the removal
        // into an error. $(deed) takes the value now, because a functional cannot use a local
        // variable.
        tool->offer(user, (: evaluate($(deed)) && 0 :), "go");
        expect_error((: user->run("go") :), MOVED(tool), deed);
    }
}

void test_nested_commands() {
    set_scene();
    user->offer(user, "note", "inner");
    // The nested command leaves no verb behind, so the outer note is heard as "0/outer".
    user->offer(user, (: user->note(user->run($1) && "outer") :), "do");
    user->run("do inner");
    expect(user->take_heard(), ({ "inner/none", "0/outer" }));

    // With flag 2, run() gets the text after "again", so 100 repeats nest one command in another
    // until the limit stops them.
    user->offer(user, "run", "again", 2);
    expect_contains(log_of((: user->run(repeat_string("again", 100)) :)), "Too deep recursion.\n");
    expect(query_verb(), 0);
}

void test_functions_that_cannot_be_called() {
    set_scene();
    tool->offer(user, "note", "a");
    tool->offer(user, "missing", "a", 1);
    expect_error((: user->run("ab") :), "Function for verb 'a' not found.\n");
    tool->offer(user, "#global_init#", "b");
    expect_true(user->run("a"));
    expect_error((: user->run("b") :), "Illegal function name.\n");
}

void test_the_longest_command() {
    set_scene();
    tool->offer(user, "note", "");
    expect_true(user->run(repeat_string("x", 999)));
    expect_error((: user->run(repeat_string("x", 1000)) :), "Too long command.\n");
}

void test_living_names() {
    object twin = thing();

    set_scene();
    user->act((: set_living_name :), "first");
    expect(({ find_living("first"), living(user) }), ({ 0, 0 }));
    user->live();
    user->act((: set_living_name :), "second");
    expect(({ find_living("first"), find_living("second"), find_player("second") }), ({ 0, user, 0 }));
    expect(({ this_player(), livings()[0] }), ({ user, user }));

    twin->live();
    twin->act((: set_living_name :), "second");
    twin->act((: set_hide :), 1);
    expect(find_living("second"), twin);
    on_apply("valid_hide", (: 0 :));
    expect(find_living("second"), user);
    // The last one found is found first from then on.
    on_apply("valid_hide", 0);
    expect(find_living("second"), user);

    destruct(user);
    // The twin is destructed while the search asks about it, so it must not be returned although
    // the answer is 1.
    on_apply("valid_hide", (: (destruct($(twin)), 1) :));
    expect(find_living("second"), 0);
}
