// Checks who receives text from write(), say(), tell_room(), shout() and message(), and in what
// form. Objects from being() can hear, while those from thing() stand for ones that cannot. Calls
// made through run() act as the given object, and events() then lists the deliveries in order,
// which the tests compare exactly. Several listeners destruct themselves or raise an error on
// delivery, to show what this does to the others.
inherit "/lpc/objects/fixtures/stage";

void test_write() {
    object player = being("player");

    foreach (mixed *row in ({
        ({ 0, "0" }), ({ 1.5, "1.500000" }), ({ ({}), "<ARRAY>" }), ({ ([]), "<MAPPING>" }),
        ({ (: 1 :), "<FUNCTION>" }), ({ allocate_buffer(1), "<BUFFER>" }), ({ master(), "OBJ(/master)" }),
        ({ repeat_string("x", 8192), repeat_string("x", 8192) }),
    })) {
        // enable_commands() gives 0, so the write follows it, with the player as the one to write
        // to.
        player->run((: enable_commands() || write($(row[0])) :));
        expect(events(), ({ "player.catch_tell(" + row[1] + ")" }));
    }
    expect_error((: write(repeat_string("x", 8193)) :), "Printable strings limited to length of 8192.\n");
}

void test_a_shadow_writes_to_what_it_covers() {
    object victim = thing("victim");
    object veil = build("void cover(object ob) { shadow(ob); } void reset() { write(\"boo\"); } void use() {}");

    // A reset has no command giver.
    veil->cover(victim);
    // The reset is made due at once, and the search below brings it about.
    set_reset(veil, -1);
    present("", veil);
    expect(events(), ({ "victim.catch_tell(boo)" }));
}

void test_say_and_tell_room() {
    object room = being("room");
    object far = being("far", room);
    object deaf = thing("deaf", room);
    object near = being("near", room);
    object speaker = being("speaker", room);
    object parrot = being("parrot", speaker);

    speaker->run((: say("hi") :));
    // The room hears first, then its contents from the latest arrival on, then what the speaker
    // carries. The speaker itself is left out.
    expect(events(), ({ "room.catch_tell(hi)", "near.catch_tell(hi)", "far.catch_tell(hi)",
                        "parrot.catch_tell(hi)" }));
    // Only objects in the list are left out. The name of far is a string, so far still hears.
    speaker->run((: say("hi", ({ $(room), $(near), $(parrot), file_name($(far)) })) :));
    expect(events(), ({ "far.catch_tell(hi)" }));

    tell_room(room, 5, speaker);
    expect(events(), ({ "near.catch_tell(5)", "far.catch_tell(5)" }));
    near->on("catch_tell", (: destruct(this_object()) :));
    tell_room(room, master());
    // After near has destructed itself the round ends, and far is not told.
    expect(events(), ({ "speaker.catch_tell(master)", "near.catch_tell(master)" }));
    destruct(room);
}

void test_shout() {
    object room = thing("room");
    object old = being("old", room);
    object frail = being("frail", room);
    object shouter = being("shouter", room);

    being("adrift");
    frail->on("catch_tell", (: destruct(this_object()) :));
    shouter->run((: enable_commands() || shout("hey") :));
    // Here the round goes on after frail is gone. The shouter and the one without an environment
    // hear nothing.
    expect(events(), ({ "frail.catch_tell(hey)", "old.catch_tell(hey)" }));
}

void test_message() {
    object room = thing("room");
    object left_out = being("left out", room);
    object player = being("player", room);

    being("too deep", thing("box", room));
    message("kind", "text", ({ file_name(room), 7, "/tmp/nobody", player }), left_out);
    // The player is reached twice, once through the name of the room and once directly. The number
    // and the unknown name are passed over, and the contents of the box are too deep.
    expect(events(), ({ "player.receive_message(kind,text)", "player.receive_message(kind,text)" }));
    player->on("receive_message", (: error("deaf") :));
    expect_error((: message("kind", "text", $(room)) :), "deaf\n");
}
