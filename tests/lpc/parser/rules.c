// Registers verb rules and synonyms, refuses bad ones, and reads the results back from
// parse_dump(). Rules come from this object, shown as HERE, and from objects made with build(), so
// that ownership and removal can be told apart. The order of the tests counts: the first needs
// this object still unknown to the parser, and the synonyms refer to "put" rules that test_dump()
// adds.
inherit "/lpc/parser/fixtures/scene";

#define HERE "(/lpc/parser/rules) "

// The lines of the dump that follow a heading, up to the next.
string entry(string heading) {
    string text;

    // The added "Verb " gives the last entry an end to match. A heading that is not found leaves
    // text at 0, while a verb without rules gives "".
    sscanf(parse_dump() + "Verb ", "%*sVerb " + heading + ":\n%sVerb ", text);
    return text;
}

void test_an_object_must_make_itself_known() {
    foreach (function use in ({ (: parse_add_rule("x", "") :), (: parse_refresh() :), (: parse_sentence("x") :) })) {
        expect_error(use, "/lpc/parser/rules is not known by the parser.\tCall parse_init() first.\n");
    }
    expect(parse_dump(), "");
}

void test_syntax_errors() {
    // A token of 50 characters is quoted whole; one of 51 is cut and gets "...".
    string long_word = repeat_string("w", 50);

    add_rules("x");
    foreach (string rule, string message in ([
        "STR:l": "Illegal to have modifiers to 'STR'\n",
        "OBJ:lx": "Unknown modifier 'x'\n",
        "obj": "Unknown token 'obj'\n",
        "OBJ:": "Unknown token 'OBJ:'\n",
        "OBJS": "Unknown token 'OBJS'\n",
        long_word: "Unknown token '" + long_word + "'\n",
        long_word + "w": "Unknown token '" + long_word + "...'\n",
        "OBJ in OBJ in OBJ": "Only two object tokens allowed per rule.\n",
        "OBS in OBJ:p": "Only one plural token allowed per rule.\n",
        repeat_string("WRD ", 11): "Only 10 tokens permitted per rule!\n",
    ])) {
        expect_error((: parse_add_rule("x", $(rule)) :), message, rule);
    }
    expect(parse_dump(), "");
}

void test_dump() {
    add_rules("put", "", "  OBJ:lvc   in OBJ:p", "LVS to STR WRD", "LVS to STR WRD");
    // The newest rule is listed first and a repeated one twice. OBJ:lvc is shown as LIV and OBJ:p
    // as OBS.
    expect(entry("put"), "  " HERE "LVS to STR WRD\n  " HERE "LVS to STR WRD\n  " HERE "LIV in OBS\n  " HERE "\n");
    add_rules("ten", repeat_string("in ", 10));
    expect(entry("ten"), "  " HERE + repeat_string("in ", 9) + "in\n");
}

void test_synonyms() {
    object other = build("void create() { parse_init(); parse_add_rule(\"put\", \"WRD\"); }");

    parse_add_synonym("lay", "put");
    parse_add_synonym("place", "put", "OBJ:lvc in OBS");
    expect(entry("lay (put)"), "  Synonym for: put\n");
    expect(entry("place (put)"), "  " HERE "LIV in OBS\n");

    expect_error((: parse_add_synonym("put", "put") :), "Verb cannot be a synonym for itself.\n");
    expect_error((: parse_add_synonym(lower_case("QQ"), lower_case("ZZ")) :), "zz is not a verb!\n");
    expect_error((: parse_add_synonym("set", "lay") :), "lay is not a verb!\n");
    // The rule was added with the modifiers v and c, which the dump does not show, so plain LIV
    // does not match it.
    expect_error((: parse_add_synonym("set", "put", "LIV in OBS") :), "No such rule defined.\n");
    expect_error((: parse_add_synonym("set", "put", "WRD") :), "Rule owned by different object.\n");
    // The refused attempts leave the heading behind, but no rule under it.
    expect(entry("set (put)"), "");

    // Takes away only this object's rules, also from the synonym "place"; the rule of the other
    // object stays until that object is destructed.
    parse_remove("put");
    expect(entry("put"), "  (" + file_name(other) + ") WRD\n");
    expect(entry("place (put)"), "");
    destruct(other);
    expect(entry("put"), "");
}

void test_a_destructed_object_cannot_register() {
    object ob = build("void f() { destruct(this_object()); parse_init(); parse_add_rule(\"dead\", \"\"); }");

    expect_contains(error_of((: $(ob)->f() :)), "is not known by the parser");
    expect(entry("dead"), 0);

    // The master is asked before the rule is added, and may destruct the object meanwhile.
    ob = build("void f() { parse_init(); parse_add_rule(\"doomed\", \"\"); }");
    on_apply("parse_command_users", (: (destruct($(ob)), ({})) :));
    evaluate(bind((: parse_refresh :), master()));
    expect_contains(error_of((: $(ob)->f() :)), "is not known by the parser");
    expect_true(!ob);
    expect(entry("doomed"), 0);
}
