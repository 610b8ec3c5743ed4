// Checks what a move does to the objects around it: who is introduced to whom, how inventories are
// ordered, which moves are refused, when a reset runs, and what present() finds. Objects come from
// being() and thing(), and their applies end up in a record that events() returns. Reading that
// record also empties it, so each events() covers only what happened since the one before.
// Functions set with on() let an object interfere in the middle of a move.
inherit "/lpc/objects/fixtures/stage";

void test_introductions() {
    object room = being("room");
    object torch = thing("torch", room);
    object monster = being("monster", room);
    object player = being("player");

    player->move(room);
    // The room's init comes first, then the occupants follow in inventory order, and the room,
    // being alive itself, visits last. Monster and player meet both ways, but the torch is not
    // alive, so there is no player.init(torch).
    expect(events(), ({ "room.init(player)", "player.init(monster)", "monster.init(player)",
                        "torch.init(player)", "player.init(room)" }));
    // A newcomer goes to the head of the list, so the player stands before the monster, and the
    // torch, which came first, ends the chain with 0.
    expect(all_inventory(room), ({ player, monster, torch }));
    expect(({ environment(player), first_inventory(room), next_inventory(player), next_inventory(torch) }),
           ({ room, player, monster, 0 }));

    monster->move(torch);
    expect(all_inventory(room), ({ player, torch }));
    expect(deep_inventory(room), ({ player, torch, monster }));
}

void test_an_init_that_interferes() {
    object room = thing("room");
    object exit = thing("exit");
    object bystander = thing("bystander", room);
    object bouncer = thing("bouncer", room);
    object player = being("player");

    // The bouncer was placed last and is asked first. It sends the player off, so the exit's init
    // runs nested in this move and the bystander's init must not follow.
    bouncer->on("init", (: this_player()->move($(exit)) :));
    player->move(room);
    expect(events(), ({ "room.init(player)", "bouncer.init(player)", "exit.init(player)" }));

    // Now the next object in line vanishes during the round of init calls. The move ends in an
    // error, yet the player has already arrived.
    bouncer->on("init", (: destruct($(bystander)) :));
    expect_error((: $(player)->move($(room)) :), "An object was destructed at call of init()\n");
    expect(environment(player), room);
}

void test_endless_moves_are_an_error() {
    object room = build("void init() { this_player()->move(this_object()); }");
    object player = being("player");

    expect_contains(log_of((: $(player)->move($(room)) :)), "Too deep recursion.");
}

void test_refusals() {
    object box = thing("box");
    object bag = thing("bag", box);
    object ghost = thing("ghost");

    // The bag lies in the box, so either of these moves would close a loop of environments.
    expect_error((: $(box)->move($(box)) :), "Can't move object inside itself.\n");
    expect_error((: $(box)->move($(bag)) :), "Can't move object inside itself.\n");
    expect_error((: $(box)->move("/tmp/nowhere") :), "move_object failed: could not find destination\n");
    ghost->run((: shadow($(bag)) :));
    expect_error((: $(ghost)->move($(box)) :), "Can't move an object that is shadowing.\n");
    expect_error((: build("void create() { destruct(this_object()); move_object(master()); }") :),
                 "move_object(): can't move a destructed object\n");
    expect_error((: build("void create() { destruct(this_object()); environment() && 1; error(\"\"); }") :),
                 "environment() of destructed object.\n");
    expect_contains(error_of((: first_inventory("/tmp/nowhere") :)), "Bad argument 1 to first_inventory()");
}

// What a move says when the destination's reset does this to the item.
string move_with_reset(function reaction) {
    // The call of on() also counts as a use of the room, which is what lets the overdue reset run
    // at the move. The reaction gets the room as $1 and the item as $2.
    object room = thing("room");
    object item = thing("item");

    room->on("reset", (: evaluate($(reaction), this_object(), $(item)) :));
    set_reset(room, -1);
    return error_of((: $(item)->move($(room)) :));
}

void test_a_reset_that_interferes() {
    // The room has entered the item by then, so the check for loops has to come after the reset.
    expect(move_with_reset((: $1->move($2) :)), "Can't move object inside itself.\n");
    expect(move_with_reset((: destruct($2) :)), "move_object(): can't move a destructed object\n");
    expect(move_with_reset((: destruct($1) :)), "move_object failed: could not find destination\n");
}

void test_resets_are_lazy() {
    object room = thing("room");

    being("player");
    set_reset(room, -1);
    // The first call after set_reset() brings no reset, the second one does, and further calls
    // bring none until the time is set again. The 0 shows that nobody is this_player() in a reset.
    room->query_name();
    expect(events(), ({}));
    room->query_name();
    expect(events(), ({ "room.reset(0)" }));
    room->query_name();
    room->query_name();
    expect(events(), ({}));

    set_reset(room, -1);
    present("anything", room);
    expect(events(), ({ "room.reset(0)" }));
}

void test_present_by_name() {
    object room = thing("room");
    object far_sword = thing("sword on the floor", room);
    object player = thing("player", room);
    object old_sword = thing("sword, old", player);
    object new_sword = thing("sword, new", player);
    object drink = thing("7 up", player);

    // A number after a space counts matches, newest first, and 0 and 1 both mean the first. "7 up"
    // must still be found as a plain name.
    foreach (string name, object found in ([
        "sword": new_sword, "sword 0": new_sword, "sword 1": new_sword, "sword 2": old_sword,
        "sword 3": 0, "sword2": 0, "7": drink, "7 up": drink, "room": 0,
    ])) {
        expect(present(name, player), found, name);
    }
    expect(player->run((: present("room") :)), room);
    expect(player->run((: present("sword on") :)), far_sword);
    // Counting starts anew in each place: the two swords carried do not make the one on the floor
    // the third.
    expect(player->run((: present("sword 3") :)), 0);

    // The search ends here with 0, although the old sword would still match.
    new_sword->on("id", (: destruct(this_object()) :));
    expect(present("sword", player), 0);
}

void test_present_by_object() {
    object room = thing("room");
    object table = thing("table", room);
    object player = thing("player", room);
    object coin = thing("coin", player);

    expect(({ present(coin, player), present(coin, room) }), ({ coin, 0 }));
    // Without a place to search, the answer is the place where the object was found, not the
    // object.
    expect(player->run((: ({ present($(coin)), present($(table)), present($(room)) }) :)),
           ({ player, room, 0 }));
}
