// Naming objects with %o, %i and %l.
inherit "/test";

object room, sword, old_sword, coin, bob;

varargs object thing(string *ids, string *adjectives, string *plural_ids) {
    object ob = new(__DIR__ "fixtures/thing");

    ob->describe(ids, adjectives, plural_ids);
    return ob;
}

void create() {
    room = thing(({ "room" }));
    // "very" is an adjective and also begins the longer "very sharp", while "sharp" alone is none,
    // so the matcher has to try both lengths.
    sword = thing(({ "sword", "long blade" }), ({ "red", "very", "very sharp" }));
    old_sword = thing(({ "sword" }), ({ "old" }));
    coin = thing(({ "coin" }), 0, ({ "money" }));
    bob = thing(({ "bob" }));
    bob->come_alive("robert");
}

// The value of the one element, or 0 without a match.
varargs mixed named(string command, string element, mixed where) {
    mixed value;

    // The 5 stands in the default list to show that an element which is no object does no harm.
    return parse_command(command, where || ({ 5, sword, old_sword, coin, bob }), element, value) && value;
}

void test_one_object() {
    // %o takes a plural too and gives the first match. Coin brings its own plural "money", so
    // "coins" is not derived for it. "sword now" fails because a word is left over.
    foreach (string command, object ob in ([
        "sword": sword, "swords": sword, "old sword": old_sword, "red very sword": sword,
        "very sharp red long blade": sword, "money": coin, "coins": 0, "old red sword": 0,
        "sharp sword": 0, "long": 0, "red": 0, "sword now": 0,
    ])) {
        expect(named(command, "%o"), ob, command);
    }
}

void test_counted_objects() {
    // The first element is the number: 0 for all or a bare plural, negative for an ordinal. The
    // rest are all the matches, uncut: "3 swords" yields two objects, and "first sword" still
    // lists both. A count above 1 needs the plural form.
    foreach (string command, mixed result in ([
        "sword": ({ 1, sword, old_sword }),
        "swords": ({ 0, sword, old_sword }),
        "old swords": ({ 0, old_sword }),
        "first sword": ({ -1, sword, old_sword }),
        "3 swords": ({ 3, sword, old_sword }),
        "all money": ({ 0, coin }),
        "all": ({ 0, sword, old_sword, coin, bob }),
        "3 sword": 0, "-3 swords": 0, "3": 0,
    ])) {
        expect(named(command, "%i"), result, command);
    }
    // "3" names no object, so the second alternative fills the same variable.
    expect(named("3", "%i / %d"), 3);
}

void test_a_plural_match_holds_for_the_objects_after_it() {
    object many = thing(({ "pair" }), 0, ({ "boots" }));
    object one = thing(({ "boots" }));

    // One fits "boots" as a singular and many then fits it as a plural, so both are listed. In the
    // other order the plural is settled first, and one, whose singular it is, no longer counts.
    expect(named("boots", "%i", ({ one, many })), ({ 0, one, many }));
    expect(named("boots", "%i", ({ many, one })), ({ 0, many }));
}

void test_livings() {
    object stranger = thing(({ "stranger" }));
    mixed what, whom;

    stranger->come_alive("zed");
    expect(parse_command("give two money to bob", ({ coin, bob }), "'give' %i 'to' %l", what, whom), 1);
    expect(({ what, whom }), ({ ({ 2, coin }), ({ 1, bob }) }));
    expect(named("all", "%l"), ({ 0, bob }));
    // The living name is found although the stranger is not in the list searched, and the value is
    // the object itself instead of an array.
    expect(named("zed", "%l"), stranger);
    expect(named("sword", "%l"), 0);
}

void test_an_object_stands_for_all_that_is_in_it() {
    bob->move(room);
    coin->move(bob);
    // A single object in place of an array is searched together with its contents at any depth.
    expect(named("all", "%i", room), ({ 0, room, bob, coin }));
}

void test_derived_plurals() {
    foreach (string id, string plural in ([
        "knife": "knives", "cliff": "clifves", "torch": "torches", "gas": "gases", "box": "boxes",
        "fly": "flies", "boy": "boys", "soliloquy": "soliloquies", "tooth": "teeth", "sheep": "sheep",
        "policeman": "policemans", "BOX": "BOXs", "ox": "ox", "red ball": "red balls",
        "bag of gold": "bags of gold", "box of leaf of tea": "boxes of leaves of tea",
    ])) {
        object ob = thing(({ id }));

        // The number 2 admits plural forms only, so a match proves that the plural was derived
        // from the id.
        expect(named("2 " + plural, "%i", ob), ({ 2, ob }), id);
    }
}

void test_the_masters_words_fit_everything() {
    on_apply("parse_command_id_list", (: ({ "thing" }) :));
    on_apply("parse_command_plural_id_list", (: ({ "things" }) :));
    on_apply("parse_command_adjective_id_list", (: ({ "the" }) :));
    // The master's words are added to those of each object: "thing" fits them all, and "old"
    // leaves one.
    expect(named("the old thing", "%o"), old_sword);
    expect(named("the red things", "%i"), ({ 0, sword }));
    // With the master's words alone, even the 5 at the head of the list matches.
    expect(named("the thing", "%o"), 5);
}

void test_an_object_is_asked_once_in_a_match() {
    object ob = thing(({ "key" }));
    mixed ignored;

    // %s grows word by word and %i is tried anew after each step, so the answer to the first
    // question has to be kept for the whole match.
    expect(parse_command("a b c key key", ob, "%s %i %o", ignored), 1);
    expect(ob->times_asked(), 1);
}

void test_applies_may_do_anything() {
    object asked = thing(({ "key" })), victim = thing(({ "key" })), last = thing(({ "key" }));
    object *list = ({ asked, victim, last });

    // While the list is being matched, this starts a match of its own, replaces the third element
    // and destructs the second. The result must hold the original third element and no trace of
    // the victim.
    asked->when_asked((: $(list)[2] = named("sword", "%o"), destruct($(victim)) :));
    expect(named("keys", "%i", list), ({ 0, asked, last }));
    expect(list[2], sword);

    asked->when_asked((: error("No.\n") :));
    expect_error((: named("a key", "%w %i", $(asked)) :), "No.\n");
    // An object that destructs itself when asked is passed over for the next one.
    asked->when_asked((: destruct($(asked)) :));
    expect(named("key", "%o", ({ asked, last })), last);
}

void test_a_long_run_of_adjectives_that_leads_nowhere() {
    // %s may end before any word, and from each of these places a run of adjectives leads only to
    // the herring. Reading every run to its end would take about 5000 * 5000 / 2, or 12.5 million,
    // steps.
    string before = repeat_string("red ", 5000) + "herring";
    mixed skipped, found;

    expect(parse_command(before + " red sword", ({ coin, sword }), "%s %i", skipped, found), 1);
    expect(({ skipped, found }), ({ before, ({ 1, sword }) }));
}
