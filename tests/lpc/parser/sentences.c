/* Parses typed sentences against a furnished room and compares the rule and objects chosen, or the
   error, with what is expected. furnish() sets up things whose names overlap, add_rules() supplies
   the grammar, and expect_outcomes() takes a flat list of sentence and result in turn. Rules
   outlive the test that adds them, so order matters: test_errors() uses the "kick" of
   test_phrases(), and test_synonyms() the "look" of test_tokens_and_weights(). Later tests replace
   the candidates, the words or the list of users that the parser works from. */
inherit "/lpc/parser/fixtures/scene";

/* The order of creation decides what ordinals mean, for counting starts with the newest. The balls
   count as red1, blue, red2, so "3rd ball" is red2 and "other ball" is blue. Lists in the results
   run the other way, from red2 to red1. */
void furnish() {
    new_scene();
    thing("coin3", "coin", "me");
    thing("bag", "bag", "me");
    /* Shut but not opaque: the gem inside can be seen, yet "kick gem" finds it out of reach. */
    thing("case", "glass,case", "room", ([ "shut": 1 ]));
    thing("gem", "gem", "case");
    /* Opaque, so the will inside is not seen at all. "kick will" is an unknown word and "get all"
       leaves it out. */
    thing("safe", "safe", "room", ([ "opaque": 1 ]));
    thing("will", "will", "safe");
    thing("ann", "guard", "room", ([ "living": 1 ]));
    thing("bob", "tall,guard", "room", ([ "living": 1 ]));
    thing("watch", "pocket watch", "room");
    thing("coin2", "coin", "room");
    thing("coin1", "coin", "room");
    thing("red2", "red,ball", "room");
    thing("blue", "big,blue,ball", "room");
    thing("red1", "big,red,ball", "room");
}

void test_phrases() {
    furnish();
    add_rules("kick", "OBJ");
    add_rules("get", "OBS");
    expect_outcomes(({
        "kick bag", "kick OBJ (bag)",
        "  KICK the Blue ball!", "kick OBJ (blue)",
        "kick big red ball", "kick OBJ (red1)",
        "kick pocket watch", "kick OBJ (watch)",
        "kick room", "kick OBJ (room)",
        "kick me", "kick OBJ (me)",
        "kick myself", "kick OBJ (me)",
        "kick a ball", "kick OBJ (red1)",
        "kick other ball", "kick OBJ (blue)",
        "kick the second red ball", "kick OBJ (red2)",
        "kick 3rd ball", "kick OBJ (red2)",
        "kick my coin", "kick OBJ (coin3)",
        "kick my first coin", "kick OBJ (coin3)",
        "get bag", "get OBS (bag)",
        "get coins", "get OBS ((coin3 coin2 coin1))",
        "get all of the coins", "get OBS ((coin3 coin2 coin1))",
        "get all red balls", "get OBS ((red2 red1))",
        "get my coins", "get OBS ((coin3))",
        "get all", "get OBS ((coin3 bag me gem case safe ann bob watch coin2 coin1 red2 blue red1 room))",
    }));
}

/* 0 means that no verb was found, -1 that the verb has no rule of this shape. The 3 in "bad
   ordinal" is the number of balls present. 65537 is one more than 16 bits can count and must not
   wrap round to the first ball. "0th" acts as if no ordinal were given, and "12nd" has the wrong
   ending, so it is no ordinal. */
void test_errors() {
    furnish();
    add_rules("greet", "LIV");
    expect_outcomes(({
        "", 0,
        "dance", 0,
        "kick", -1,
        "kick tall ball", "not here ('ball' 1)",
        "kick red bag", "not here ('bag' 0)",
        "greet bag", "not living ('bag' 0)",
        "kick gem", "out of reach ('gem' 0)",
        "kick red ball", "ambiguous ((red2 red1))",
        "kick fourth ball", "bad ordinal (3)",
        "kick 12th ball", "bad ordinal (3)",
        "kick 65537th ball", "bad ordinal (3)",
        "kick 99999999999th ball", "bad ordinal (3)",
        "kick 0th ball", "ambiguous ((red2 blue red1))",
        "kick 12nd ball", "unknown ('12nd ball')",
        "kick will", "unknown ('will')",
        "kick ball second", "unknown ('ball second')",
        "kick Old,  Boot!", "unknown ('Old,  Boot!')",
        "kick all", "plural ()",
        "kick balls", "plural ()",
    }));
    /* With 0 as the master's answer there is no message, and the parse itself comes to 0. */
    on_apply("parser_error_message", 0);
    expect(outcome("kick all"), 0);
}

/* Several rules fit some of these sentences, and the more specific one must win: "look at tall
   guard" fits STR, OBJ:v and LIV, and LIV is chosen. The modifier v admits the gem that is out of
   reach, and c picks one ball where plain OBJ would be ambiguous. The long sentences mark the
   limits: 255 words with the verb are parsed, 256 give 0, and an overlong word is cut short. */
void test_tokens_and_weights() {
    furnish();
    add_rules("look", "", "STR", "at OBJ:v", "at LIV", "WRD in OBJ");
    add_rules("look at", "WRD WRD WRD");
    add_rules("wake", "LVS");
    add_rules("pick", "OBJ:c");
    add_rules("tell", "STR to OBJ:l");
    expect_outcomes(({
        "look", "look  ()",
        "look Far  away, now?", "look STR ('Far  away, now?')",
        "look at gem", "look at OBJ (gem)",
        "look at tall guard", "look at LIV (bob)",
        "look at x Y z", "look at WRD WRD WRD ('x' 'Y' 'z')",
        "look deep in bag", "look WRD in OBJ ('deep' bag)",
        "wake guards", "wake LVS ((ann bob))",
        "pick ball", "pick OBJ (red1)",
        "tell \"go to bed\" to tall guard", "tell STR to LIV ('\"go to bed\"' bob)",
        "lo~o\tk", "look  ()",
        "look" + repeat_string(" z", 254), "look STR ('z" + repeat_string(" z", 253) + "')",
        "look" + repeat_string(" z", 255), 0,
        "look " + repeat_string("z", 2000), "look STR ('" + repeat_string("z", 1018) + "')",
    }));
}

/* Ambiguity and ordinals are judged for each object phrase by itself. Bob was made after ann, so
   "second guard" is ann. "put bag bag" lacks the "in" that the rule demands, hence -1. */
void test_two_objects() {
    furnish();
    add_rules("put", "OBJ in OBJ");
    add_rules("stuff", "OBJ:c in OBJ");
    add_rules("take", "OBS from OBJ");
    add_rules("show", "OBJ to LVS");
    expect_outcomes(({
        "put the second red ball in my bag", "put OBJ in OBJ (red2 bag)",
        "put bag in second guard", "put OBJ in OBJ (bag ann)",
        "put red ball in bag", "ambiguous ((red2 red1))",
        "put bag in guard", "ambiguous ((ann bob))",
        "put third red ball in bag", "bad ordinal (2)",
        "put bag in third guard", "bad ordinal (3)",
        "put foo bar in bag", "unknown ('foo bar')",
        "put bag in foo", "unknown ('foo')",
        "put bag bag", -1,
        "stuff ball in bag", "stuff OBJ in OBJ (red1 bag)",
        "take red balls from bag", "take OBS from OBJ ((red2 red1) bag)",
        "show bag to guards", "show OBJ to LVS (bag (ann bob))",
        "foo bar", 0,
    }));
}

void test_synonyms() {
    furnish();
    /* Without a rule, "boot" stands for the whole verb and so also follows the "kick" rule added
       below. "gaze" borrows a single rule, so alone it gives -1 although "look" alone is valid. */
    parse_add_synonym("boot", "kick");
    parse_add_synonym("gaze", "look", "at OBJ:v");
    add_rules("kick", "OBJ at OBJ");
    expect_outcomes(({
        "boot bag", "kick OBJ (bag)",
        "boot bag at safe", "kick OBJ at OBJ (bag safe)",
        "gaze at gem", "look at OBJ (gem)",
        "gaze", -1,
    }));
}

void test_given_candidates_and_nicknames() {
    mixed *given;

    furnish();
    /* An array after an object stands for its contents. The one after 5 belongs to no object and
       is dropped with blue in it; the will is hidden by the opaque safe; red2 counts as carried by
       me, so "my ball" finds it. */
    given = ({ things["case"], ({ things["gem"] }), 5, ({ things["blue"] }), things["safe"],
               ({ things["will"] }), me, ({ things["red2"], 0 }) });
    /* Makes the list contain itself, which the parser must survive without going round for ever. */
    given[<1][1] = given;
    expect(outcome("get all", 0, given), "get OBS ((red2 me safe gem case))");
    expect(outcome("kick my ball", 0, given), "kick OBJ (red2)");
    expect(outcome("kick gem", 0, given), "out of reach ('gem' 0)");
    expect(outcome("kick spot", 0, given, ([ "spot": things["red2"], 1: 2 ])), "kick OBJ (red2)");
    /* A nickname does not add a candidate: blue is not among those given, so the word stays
       unknown. */
    expect(outcome("kick spot", 0, given, ([ "spot": things["blue"] ])), "unknown ('spot')");
    /* Opens the circle again; an array that holds itself is never freed by reference counting. */
    given[<1][1] = 0;
    expect_contains(error_of((: outcome("kick bag", 0, 1, 2) :)), "Bad argument 3");
}

void test_words_are_read_again_only_after_a_refresh() {
    furnish();
    expect(outcome("kick bag"), "kick OBJ (bag)");
    things["bag"]->rename_to("sack");
    expect(outcome("kick sack"), "unknown ('sack')");
    /* Until this call the parser keeps the words it read earlier, which is why "sack" was unknown
       just above. */
    things["bag"]->refresh();
    expect(outcome("kick sack"), "kick OBJ (bag)");
    things["bag"]->rename_to("pouch");
    expect(outcome("kick pouch"), "kick OBJ (bag)");
}

void test_users_elsewhere() {
    /* livings_are_remote() lets the rules of this object reach livings outside the room. "wake"
       belongs to the test object, which does not offer this, so it finds only ann and bob. */
    object handler = build("int livings_are_remote() { return 1; }"
                           "void create() { parse_init(); parse_add_rule(\"call\", \"LVS\"); }"
                           "mixed called; void do_call_lvs(mixed who) { called = who; }"
                           "mixed called() { return called; }");

    furnish();
    thing("cy", "guard", 0, ([ "living": 1 ]));
    thing("di", "guard", "safe", ([ "living": 1 ]));
    /* The 0 must be passed over, and ann, who is also in the room, must be listed once. */
    on_apply("parse_command_users", (: ({ things["ann"], things["cy"], 0, things["di"] }) :));
    /* Called in the master's name, so that the list of users is asked for again and cy and di
       become known. */
    evaluate(bind((: parse_refresh :), master()));
    expect(outcome("call guards"), 1);
    expect(show(handler->called()), "(di cy ann bob)");
    expect(outcome("wake guards"), "wake LVS ((ann bob))");
}
