// What the player and the objects answer, and the functions in which they are asked.
inherit "/lpc/parser/fixtures/scene";

void furnish() {
    new_scene();
    // Made in descending order, so that "1st ball" is ball1. The last character is cut off to get
    // the noun: "box2" is a "box".
    foreach (string label in ({ "box2", "box1", "ball3", "ball2", "ball1" })) thing(label, label[0..<2], "room");
}

// Each row has a sentence, the answers of some objects to one question, and the outcome.
void expect_with_answers(string question, mixed *rows) {
    foreach (mixed *row in rows) {
        // A new scene for each row keeps the answers of one row out of the next.
        furnish();
        foreach (string label, mixed answer in row[1]) things[label]->set(question, answer);
        expect(outcome(row[0]), row[2], row[0..1]);
    }
}

// The tests below use get, pick and put without adding rules of their own.
void test_can() {
    add_rules("get", "OBS");
    add_rules("pick", "OBJ:c");
    add_rules("put", "OBJ in OBJ");
    add_rules("write", "STR in OBJ");
    parse_add_synonym("lay down", "put");
    // A 0 gives a stock message, worded with the verb as it was typed, so "lay down" and not
    // "put"; an answer of a wrong type such as ({}) does the same. The "#" that starts an answer
    // to this question stays in the message.
    expect_with_answers("can", ({
        ({ "LAY down ball in box", ([ "me": 0 ]), "message ('You can't lay down that in that.\n')" }),
        ({ "write A b in box", ([ "me": 0 ]), "message ('You can't write A b in that.\n')" }),
        ({ "get ball", ([ "me": "#Not now." ]), "message ('#Not now.')" }),
        ({ "get ball", ([ "me": ({}) ]), "message ('You can't get that.\n')" }),
    }));
}

// An object that answers 0 or a text with "#" drops out of the choice, while a plain text keeps it
// in. So "#Nailed." from box1 leaves box2 alone, but "Nailed." leaves two boxes and the sentence
// is ambiguous. If none is left, a text given by one of them is preferred to the stock message,
// without its "#".
void test_direct() {
    // Ordinals skip an object that answered 0: without ball1 the 2nd ball is ball3. A plain text
    // keeps its place in the count, so ball2 still is the 2nd and its "Hot." is the outcome. For a
    // plural, "#No." just leaves the object out, whereas plain texts appear in the list beside the
    // objects that agreed.
    expect_with_answers("direct", ({
        ({ "get box", ([ "box1": 0 ]), "get OBS (box2)" }),
        ({ "get box", ([ "box1": "#Nailed." ]), "get OBS (box2)" }),
        ({ "get box", ([ "box1": "Nailed." ]), "ambiguous ((box2 box1))" }),
        ({ "get box", ([ "box1": "Nailed.", "box2": 0 ]), "message ('Nailed.')" }),
        ({ "get box", ([ "box1": 0, "box2": "#Nailed." ]), "message ('Nailed.')" }),
        ({ "get box", ([ "box1": 0, "box2": 0 ]), "message ('You can't get that.\n')" }),
        ({ "pick ball", ([ "ball1": 0 ]), "pick OBJ (ball2)" }),
        ({ "pick ball", ([ "ball1": "Hot." ]), "ambiguous ((ball3 ball2 ball1))" }),
        ({ "get 2nd ball", ([ "ball1": 0 ]), "get OBS (ball3)" }),
        ({ "get 2nd ball", ([ "ball2": "Hot." ]), "message ('Hot.')" }),
        ({ "get 2nd box", ([ "box2": "#Nailed." ]), "message ('Nailed.')" }),
        ({ "get 2nd box", ([ "box1": 0 ]), -2 }),
        ({ "get 3rd box", ([ "box1": 0 ]), "bad ordinal (1)" }),
        ({ "get balls", ([ "ball2": "#No." ]), "get OBS ((ball3 ball1))" }),
        ({ "get balls", ([ "ball1": "Hot.", "ball2": "Wet." ]),
           "get OBS (('message (ball2 'Wet.')' 'message (ball1 'Hot.')' ball3))" }),
        ({ "get balls", ([ "ball1": 0, "ball2": 0, "ball3": "#No." ]), "message ('No.')" }),
        ({ "put ball in 1st box", ([ "ball1": "Hot.", "ball2": 0 ]), "put OBJ in OBJ (ball3 box1)" }),
        ({ "put ball in box", ([ "ball1": "Hot.", "ball2": 0, "ball3": 0 ]), "message ('Hot.')" }),
    }));
}

// The two objects are known together only when the pair is asked.
mixed unless_pair(mixed answer, string verb, string rule, object first, object second) {
    // The answer is bound in advance and the parser supplies the rest. Alone, the object agrees
    // and stays in the choice; its refusal comes only when both objects are given.
    return first && second ? answer : 1;
}

void test_indirect_and_pairs() {
    // $3 is the first object of the pair, so this refuses ball3 alone.
    function not_ball3 = (: $3->label() != "ball3" :);

    expect_with_answers("indirect", ({
        ({ "put 1st ball in box", ([ "box1": 0 ]), "put OBJ in OBJ (ball1 box2)" }),
        ({ "put ball in box", ([ "box1": 0, "box2": 0 ]), "message ('You can't put the ball1 in that.\n')" }),
        ({ "put 3rd ball in box", ([ "box1": 0, "box2": not_ball3 ]),
           "message ('You can't put the ball1 in the box2.\n')" }),
    }));
    // All three balls pass the first question. Asked again with box2, ball1 and ball3 refuse, and
    // ball2 remains.
    expect_with_answers("direct", ({
        ({ "put ball in 2nd box", ([ "ball1": (: unless_pair, 0 :), "ball3": (: unless_pair, "#No." :) ]),
           "put OBJ in OBJ (ball2 box2)" }),
        ({ "put 1st ball in 1st box", ([ "ball1": (: unless_pair, "Too big." :), "ball2": 0, "ball3": 0 ]),
           "message ('Too big.')" }),
    }));
}

// A player of its own and two objects, which have no functions but those of the handler.
string *calls_with(string *functions, string rule, string sentence) {
    string plain = "string name; void create(string n) { name = n; parse_init(); } string label() { return name; }"
                   "string *parse_command_id_list() { return ({ name }); }"
                   "string *parse_command_plural_id_list() { return ({ name + \"s\" }); }"
                   "mixed parse(string s, object *obs) { return parse_sentence(s, 0, obs); }";
    // %O writes the rule as a quoted string into the source.
    string source = sprintf("mixed *calls = ({}); mixed *calls() { return calls; }"
                            "void create() { parse_init(); parse_add_rule(\"drop\", %O); }", rule);
    string file = write_source(plain);
    object handler;
    mixed *calls;

    foreach (string name in functions) {
        // Each function notes its name and arguments and agrees, so the parser goes on to the end
        // and the notes show the order of its questions.
        source += sprintf("int %s(mixed *args...) { calls += ({ ({ %O, args }) }); return 1; }", name, name);
    }
    handler = build(source);
    // The two objects are handed to the parser directly, so the player needs no surroundings.
    new(file, "player")->parse(sentence, ({ new(file, "pen"), new(file, "cup") }));
    calls = handler->calls();
    // The handler has to go, or its rule for "drop" would still be there at the next call.
    destruct(handler);
    return map(calls, (: $1[0] + " " + show($1[1]) :));
}

void test_the_forms_of_the_names() {
    // The end of the names, the arguments before the first object and between the two, and the typed words.
    foreach (string *form in ({
        ({ "drop_obj_in_obj", "", "", "" }),
        ({ "drop_obj_word_obj", "", "'in' ", "" }),
        ({ "verb_obj_word_obj", "'drop' ", "'in' ", "'Drop' " }),
        ({ "verb_rule", "'drop' 'OBJ in OBJ' ", "", "'Drop' " }),
    })) {
        string *names = map(({ "can_", "direct_", "indirect_", "do_" }), (: $1 + $(form[0]) :));
        // For the first form and can_ this becomes "can_drop_obj_in_obj (0 0 'the Pen' 'cup.')".
        // The 0s stand for objects not known yet.
        string shape = "%s (" + form[1] + "%s " + form[2] + "%s " + form[3] + "'the Pen' 'cup.')";

        // can_ is asked before any object is known, direct_ with the pen alone and indirect_ with
        // both. Then the pair is put to direct_ and indirect_ once more before do_ is called.
        expect(calls_with(names, "OBJ in OBJ", "Drop the Pen in cup."), ({
            sprintf(shape, names[0], "0", "0"), sprintf(shape, names[1], "pen", "0"),
            sprintf(shape, names[2], "pen", "cup"), sprintf(shape, names[1], "pen", "cup"),
            sprintf(shape, names[2], "pen", "cup"), sprintf(shape, names[3], "pen", "cup"),
        }));
    }
}

void test_the_names_of_tokens() {
    // For a plural, indirect_ is called in its obs form with the array and in its obj form with
    // the single pen, while direct_ gets the pen by itself each time. do_verb_rule exists as well
    // but must not be called, as the more exact name comes first.
    expect(calls_with(({ "can_drop_obj_wrd_obj_str", "direct_drop_obj_wrd_obj_str", "indirect_drop_obs_wrd_obj_str",
                         "indirect_drop_obj_wrd_obj_str", "do_drop_obs_wrd_obj_str", "do_verb_rule" }),
                      "OBS WRD OBJ STR", "drop pens by cup x y"),
           map(({ "can_drop_obj_wrd_obj_str (0 'by' 0", "direct_drop_obj_wrd_obj_str (pen 'by' 0",
                  "indirect_drop_obs_wrd_obj_str ((pen) 'by' cup", "direct_drop_obj_wrd_obj_str (pen 'by' cup",
                  "indirect_drop_obj_wrd_obj_str (pen 'by' cup", "do_drop_obs_wrd_obj_str ((pen) 'by' cup" }),
               (: $1 + " 'x y' 'pens' 'by' 'cup' 'x y')" :)));
    // Agreement without a do_ function to carry it out is an error.
    expect_contains(error_of((: calls_with(({ "can_drop" }), "", "drop") :)),
                    "Parse accepted, but no do_* function found in object /tmp/built");
}

void test_my_rules() {
    // This rule would fit "get a ball in a box". The sentence must stay unknown all the same,
    // since only the rules of the object given are tried.
    object rival = build("void create() { parse_init(); parse_add_rule(\"get\", \"OBJ in OBJ\"); }");

    furnish();
    expect(show(parse_my_rules(me, "get 1st box")), "('get' 'OBS' box1 'get' 'box')");
    expect(parse_my_rules(me, "get 1st box", 1), 1);
    expect(parse_my_rules(me, "get a ball in a box"), "unknown ('a ball in a box')");
    expect_error((: parse_my_rules(master(), "get box") :),
                 "/master is not known by the parser.\tCall parse_init() first.\n");
    // Otherwise its rule would still be there in later tests.
    destruct(rival);
}

void test_debug_output() {
    furnish();
    me->parse("pick box", 1);
    // Each line is looked for by itself, so neither their order nor what stands between them is
    // tested.
    foreach (string line in ({
        "Interogating /" + file_name(me)[1..] + ".\n",
        "\nTrying interpretation: pick:box:\nTrying rule: OBJ\n  parse_rule\n    parse_obj:\n    Found noun: box\n",
        "\n        Trying can_pick_obj ... (" + file_name(me) + ")\n",
        "\n        Return value was: 1\n",
        "\n        Saving successful match: do_pick_obj (lpc/parser/answers)\n",
        "\nCalling do_verb_rule ...\n",
    })) {
        expect_contains(me->heard(), line);
    }
    // The single words are reported from level 2 on, as the last line of this test shows.
    expect(strsrch(me->heard(), "Word is"), -1);

    // The text has 5000 characters and must arrive uncut, even while the debug output is on. As
    // box2 refuses with 0, this text is the one that counts.
    things["box1"]->set("direct", repeat_string("long ", 1000));
    things["box2"]->set("direct", 0);
    expect(outcome("pick box", 2), "message ('" + repeat_string("long ", 1000) + "')");
    expect_contains(me->heard(), "Word is box\n");
}
