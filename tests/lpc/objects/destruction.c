// setting: maximum evaluation cost : 100000000
inherit "/lpc/objects/fixtures/stage";

// The contents are asked from the latest arrival to the earliest, and a container that stays is
// destructed with its own contents before the next one is asked. So coin is offered room, where
// bag was, while the others are offered world.
void test_contents_may_move_out() {
    object world = thing("world");
    object room = thing("room", world);
    object last = thing("last", room);
    object nimble = thing("nimble", room);
    object bag = thing("bag", room);
    object coin = thing("coin", bag);

    // Only nimble acts on the offer, so it alone survives the room.
    nimble->on("move_or_destruct", (: move_object($(world)) :));
    destruct(room);
    expect(events(), ({ "bag.move_or_destruct(world)", "coin.move_or_destruct(room)",
                        "nimble.move_or_destruct(world)", "last.move_or_destruct(world)" }));
    expect(({ room, bag, coin, last }), ({ 0, 0, 0, 0 }));
    expect(all_inventory(world), ({ nimble }));
}

// The offer stays the environment that the container had when its contents were first asked.
void test_contents_are_offered_where_the_container_was() {
    object world = thing("world");
    object elsewhere = thing("elsewhere");
    object room = thing("room", world);
    object last = thing("last", room);
    object mover = thing("mover", room);

    // The room itself moves away while its contents are being asked. The next object is still
    // offered world, and elsewhere ends up empty since the room is destructed all the same.
    mover->on("move_or_destruct", (: $(room)->move($(elsewhere)) :));
    destruct(room);
    expect(events(), ({ "mover.move_or_destruct(world)", "last.move_or_destruct(world)" }));
    expect(({ room, mover, last }), ({ 0, 0, 0 }));
    expect(all_inventory(elsewhere), ({}));
}

void test_move_or_destruct_may_only_destruct_itself() {
    object other = thing("other");
    object room = thing("room");
    object bag = thing("bag", room);
    object coin = thing("coin", bag);

    bag->on("move_or_destruct", (: destruct($(other)) :));
    expect_error((: destruct($(room)) :), "Only this_object() can be destructed from move_or_destruct.\n");
    // A throw from the hook also stops the destruction and reaches the caller, so bag still has
    // its container and the room can be fetched from it below.
    bag->on("move_or_destruct", (: throw("out") :));
    expect(catch(destruct(find_object(file_name(environment(bag))))), "out");
    destruct(other);

    room = environment(bag);
    // Destructing itself is the one case that is allowed, and coin goes together with the bag
    // around it.
    bag->on("move_or_destruct", (: destruct(this_object()) :));
    destruct(room);
    expect(({ other, bag, coin }), ({ 0, 0, 0 }));
}

void test_the_container_is_destructed_from_within() {
    // The innermost object destructs the outermost one while that is already being destructed. The
    // hook removes itself first, so that the nested destruct does not run it again, and the +
    // makes both steps run before && is tested.
    object room = thing("room");
    object bag = thing("bag", room);
    object coin = thing("coin", bag);
    string name = file_name(room);

    // A caught error lifts the restriction.
    coin->on("move_or_destruct", (: this_object()->on("move_or_destruct", 0) + catch(error("")) &&
                                    destruct(find_object($(name))) :));
    destruct(room);
    expect(({ find_object(name), bag, coin }), ({ 0, 0, 0 }));
}

void test_saving_the_editor_interferes() {
    object room = thing("room");
    object author = thing("author", room);
    object latecomer = thing("latecomer");
    string name = file_name(author);

    author->run((: ed_start("/tmp/draft") :));
    // The master is asked for a file name while author is being destructed. The answer first moves
    // latecomer into author and then destructs author a second time. Neither may be left behind in
    // the room.
    on_apply("get_save_file_name", (: $(latecomer)->move($(name)) || destruct(find_object($(name))) :));
    destruct(author);
    expect(({ find_object(name), latecomer, all_inventory(room) }), ({ 0, 0, ({}) }));
}

void test_deep_nesting() {
    string box = write_source("void move(object to) { move_object(to); }");
    object outermost = new(box);
    object inner = outermost;

    // Each new box goes into the one before it, which nests 70000 boxes below the outermost.
    // Finding and destructing them must work at that depth.
    for (int i = 0; i < 70000; i++) {
        object next = new(box);

        next->move(inner);
        inner = next;
    }
    expect(sizeof(deep_inventory(outermost)), 70000);
    destruct(outermost);
    // Just the blueprint is left, as it was never part of the chain.
    expect(children(box), ({ find_object(box) }));
}

void test_variables_last_until_the_next_cycle() {
    // The running function can still read the variables of its destructed object, so the result is
    // 7 and not 0.
    expect(build("int x = 7; int go() { destruct(this_object()); return x; }")->go(), 7);
}

void test_actions_go_with_their_definer() {
    object room = thing("room");
    object lever = thing("lever", room);
    object player;

    // The hook must be set before the player arrives, because init is what gives the player the
    // action.
    lever->on("init", (: add_action("query_name", "pull") :));
    player = being("player", room);
    expect(player->run((: commands() :)), ({ ({ "pull", 0, lever, "query_name" }) }));
    reload_object(player);
    destruct(lever);
    expect(player->run((: commands() :)), ({}));
}

void test_reload_object() {
    object room = thing("room");
    object ob = build("inherit \"/lpc/objects/fixtures/thing\"; int fresh = 1; int used;" +
                      "void use() { fresh = 0; used = 1; enable_commands(); set_living_name(\"it\");" +
                      "  set_heart_beat(1); call_out(\"use\", 100); }" +
                      "int *state() { return ({ fresh, used, find_call_out(\"use\") }); }");
    object veil = thing("veil");

    ob->move(room);
    ob->use();
    veil->run((: shadow($(ob)) :));
    reload_object(ob);
    // The variables are back at their initial values, 1 and 0, and the pending call_out is gone,
    // for which find_call_out gives -1.
    expect(ob->state(), ({ 1, 0, -1 }));
    // The reload also destructs the shadow and ends the heart beat and the living name, but leaves
    // the object in its room.
    expect(({ veil, living(ob), find_living("it"), query_heart_beat(ob), environment(ob) }),
           ({ 0, 0, 0, 0, room }));
}

// Holds the references outside the locals while reclaim_objects() searches for those to destructed
// objects.
mixed *kept;

void test_reclaim() {
    object ob = build("int own() {} function *pointers() { return ({ (: own :), (: time :), (: 1 :) }); }");
    mixed deep = ({ ob });
    mixed *ring = allocate(9);

    // Clears what earlier tests left behind, so that the count below belongs to this test.
    reclaim_objects();
    for (int i = 0; i < 30; i++) deep = ({ deep });
    // The array contains itself eight times, so the search has to cope with a cycle.
    for (int i = 0; i < 8; i++) ring[i] = ring;
    ring[8] = ob;
    kept = ({ deep, ring, ([ ob: 1, 2: ob ]), ob->pointers(), (: objectp, ob :) });
    destruct(ob);
    expect(reclaim_objects(), 7);
    // The entry with ob as its key is gone, while the one that had ob as its value remains.
    expect(sizeof(kept[2]), 1);
    expect(reclaim_objects(), 0);

    // Arrays are freed by counting references, so one that refers to itself would stay in memory
    // unless the cycle is broken.
    for (int i = 0; i < 8; i++) ring[i] = 0;
    kept = 0;
}
