// Small programs are built from strings, combined by inheritance, and called to see which
// variables and functions the heir ends up with. Parents must be built before the programs that
// name them, so build_all works through its pairs from left to right and hands back the last
// object, which is the heir under test. The tests then check variables, overriding, clashing
// names, access and the order of initialisers. They reuse names such as /tmp/heir, so each test
// builds its own set first.
inherit "/test";

// Loads each source under its name in /tmp, and returns the last.
private object build_all(string *names_and_sources...) {
    // Stays 0 when no pairs are given.
    object last;

    // A step of two, as a name at i is followed by its source at i + 1.
    for (int i = 0; i < sizeof(names_and_sources); i += 2) {
        last = build(names_and_sources[i + 1], "/tmp/" + names_and_sources[i]);
    }
    return last;
}

void test_each_parent_keeps_its_own_variables_and_functions() {
    // The empty program is inherited twice, before and between parents with variables, so a wrong
    // offset for either would show in the values.
    object heir = build_all(
        "empty", "",
        "left", "int a = 1, b = 2; int sum() { return a + b; } void bump() { b += 10; }",
        "right", "int c = 3; int twice() { return 2 * c; } int four_times() { return 2 * twice(); }",
        "middle", "inherit \"/tmp/empty\"; inherit \"/tmp/right\"; int d = c + 1;",
        "heir", "inherit \"/tmp/left\"; inherit \"/tmp/empty\"; inherit \"/tmp/middle\";\n" +
                "int e = d + 1;\n" +
                "mixed all() { bump(); c = 7; return ({ a, b, c, d, e, sum(), four_times() }); }");

    // bump() makes b 12 and all() sets c to 7. d stays 4, since it was computed from c when that
    // was 3, and e is 5. sum() sees 1 + 12, and four_times() sees 2 * 2 * 7.
    expect(heir->all(), ({ 1, 12, 7, 4, 5, 13, 28 }));
}

void test_a_parent_calls_the_version_of_its_heir() {
    object heir = build_all(
        "base", "string name() { return \"base\"; } private string own() { return \"old\"; }\n" +
                "string later();\n" +
                "mixed ask() { return ({ name(), own(), later(), evaluate((: name :)) }); }",
        "heir", "inherit \"/tmp/base\"; string name() { return \"heir of \" + ::name(); }\n" +
                "string own() { return \"new\"; } string later() { return \"now\"; }");

    // ask() is compiled in the base, yet each of its calls lands in the heir, even for own(),
    // which is private in the base. The functional (: name :) follows the same rule.
    expect(heir->ask(), ({ "heir of base", "new", "now", "heir of base" }));
}

void test_one_name_from_two_parents() {
    object heir = build_all(
        "bedroom", "string f() { return \"bed\"; } string from_bed() { return f(); }",
        "room", "string f() { return \"room\"; }",
        "both", "inherit \"/tmp/bedroom\"; inherit \"/tmp/room\";\n" +
                "mixed calls() { return ({ f(), ::f(), room::f(), bedroom::f(), from_bed() }); }",
        "heir", "inherit \"/tmp/both\"; string deep() { return ::f(); }");

    // The later inherit wins the plain name, also for the call inside bedroom. ::f() without a
    // parent's name finds the first inherit instead.
    expect(heir->calls(), ({ "room", "bed", "room", "bed", "room" }));
    expect(heir->f(), "room");
    // One level further down ::f() has a single parent to search, and that parent's f() is the one
    // from room.
    expect(heir->deep(), "room");
}

void test_a_definition_wins_over_a_prototype_in_any_order() {
    build_all("promise", "int f(); int ask() { return f(); }", "keeper", "int f() { return 7; }");
    // The prototype comes before or after the definition, and from a parent or the program itself.
    // ask() must reach the 7 each time.
    foreach (string source in ({
        "inherit \"/tmp/promise\"; inherit \"/tmp/keeper\";",
        "inherit \"/tmp/keeper\"; inherit \"/tmp/promise\";",
        "int f(); int ask() { return f(); } inherit \"/tmp/keeper\";",
        "inherit \"/tmp/keeper\"; int f(); int ask() { return f(); }",
        "int f() { return 7; } inherit \"/tmp/promise\";",
    })) {
        expect(build(source)->ask(), 7, source);
    }
    // A definition of its own beats the inherited 7, even when it stands before the inherit.
    expect(build("int f() { return 1; } inherit \"/tmp/keeper\";")->f(), 1);
    // Prototype and definition count as one function in the list.
    expect(functions(build("int f(); inherit \"/tmp/keeper\";")), ({ "f" }));
}

void test_a_program_inherited_twice_has_two_sets_of_variables() {
    object heir = build_all(
        "top", "int n = 1; int get() { return n; } void set(int to) { n = to; }",
        "west", "inherit \"/tmp/top\"; int west_n() { return n; }",
        "east", "inherit \"/tmp/top\"; int east_n() { return n; }",
        "heir", "inherit \"/tmp/west\"; inherit \"/tmp/east\";\n" +
                "mixed all() { set(5); west::set(3); return ({ west_n(), east_n(), get(), n }); }");

    // Plain set(5) reaches the copy of east, the later inherit, and west::set(3) the other one.
    // get() and n go with east, so they give 5.
    expect(heir->all(), ({ 3, 5, 5, 5 }));
}

void test_access_from_outside_through_each_kind_of_inherit() {
    // The functions return 1, so that a 0 from a call shows that it was not let through.
    build_all("levels", "public int a() { return 1; } int b() { return 1; }\n" +
                        "static int c() { return 1; } private int d() { return 1; }");
    // The flags stand for a, b, c and d in turn. An explicit public on a() survives a static or
    // private inherit, while b(), which has no modifier, is closed by them. A public inherit opens
    // even c() and d().
    foreach (string modifier, int *reached in ([
        "": ({ 1, 1, 0, 0 }),
        "public": ({ 1, 1, 1, 1 }),
        "static": ({ 1, 0, 0, 0 }),
        "private": ({ 1, 0, 0, 0 }),
    ])) {
        object heir = build(modifier + " inherit \"/tmp/levels\";");

        expect(({ heir->a(), heir->b(), heir->c(), heir->d() }), reached, modifier);
    }
}

void test_a_private_global_does_not_take_a_name_away() {
    object heir = build_all(
        "open", "int n = 1;",
        "closed", "private int n = 2; int closed_n() { return n; }",
        "heir", "inherit \"/tmp/open\"; inherit \"/tmp/closed\";\n" +
                "mixed both() { return ({ n, closed_n() }); }");

    // The later inherit would normally win the name, but its n is private, so the heir sees the 1
    // from open. closed_n() still reads its own 2.
    expect(heir->both(), ({ 1, 2 }));
}

void test_initialisers_run_in_the_order_of_the_source() {
    object heir = build_all(
        "first", "string order = \"1\";",
        "plain", "int unused;",
        "second", "inherit \"/tmp/first\"; string more = order += \"2\";",
        "heir", "inherit \"/tmp/plain\"; inherit \"/tmp/second\"; string all = order += \"3\";\n" +
                "string query() { return all; }");

    // Each initialiser appends to the same string, so the result records the order: "1", then
    // "12", then "123".
    expect(heir->query(), "123");
}

void test_an_heir_outlives_the_object_of_its_parent() {
    object heir = build_all("old", "int f() { return 1; }", "heir", "inherit \"/tmp/old\";");

    // Builds different code under the name of the parent. The heir stays with the program it was
    // compiled from and still answers 1.
    build("int f() { return 2; }", "/tmp/old");
    expect(heir->f(), 1);
}
