// Declarations, their initial values, and where a name can be seen.
inherit "/test";

// The initial values are worked out from left to right, so each may use the names before it:
// second becomes 2 and the list holds 1 and 2.
int first = 1, second = first + 1, *list = ({ first, second });
float promoted = 3;
array anything = ({ "a", 1 });
string array words = ({ "w" });
string name = "global";

void test_globals_are_initialised_in_order() {
    expect(list, ({ 1, 2 }));
    expect(promoted, 3.0);
    expect(anything + words, ({ "a", 1, "w" }));
}

void test_a_local_hides_a_global_to_the_end_of_its_block() {
    {
        // The new name is not visible in its own initial value yet, so the right side reads the
        // global.
        string name = name + " copied";

        expect(name, "global copied");
    }
    expect(name, "global");
    for (string name = "for"; name; name = 0) expect(name, "for");
    foreach (string name in ({ "foreach" })) expect(name, "foreach");
    switch (1) {
        // The jump to the case passes over this assignment, so the name is declared but holds 0.
        string name = "never assigned";
        case 1: expect(name, 0);
    }
    expect(name, "global");
}

void test_a_local_keeps_its_value_from_round_to_round() {
    int *seen = ({});

    for (int round = 0; round < 3; round++) {
        // A local without an initial value is not cleared in a new round: kept counts 1, 2, 3,
        // while reset starts from 0 each time.
        int kept, reset = 0;

        seen += ({ ++kept, ++reset });
    }
    expect(seen, ({ 1, 1, 2, 1, 3, 1 }));
}

void test_the_locals_of_a_catch_end_with_the_block_around_it() {
    {
        string name = "local";

        catch { int inner = 5; };
        // The name is still known behind the braces of the catch, because it lasts until the outer
        // block ends.
        expect(inner, 5);
    }
    expect(name, "global");
}

void test_a_declaration_inside_an_initial_value_keeps_to_itself() {
    // The string declared inside the catch must not change the type for the rest of the line: b is
    // still a float, and its 2 becomes 2.0.
    float a = catch { string s; } || 1, b = 2;
    object ob = build("private static function p = function() { int n; return n; }, q; int kept = 1;");

    expect(b, 2.0);
    expect(map(variables(ob, 1), (: $1[1] :)),
           ({ "private static function ", "private static function ", "int " }));
}

void test_a_modifier_line_holds_until_the_next() {
    object ob = build("private: int a; int hidden() { return 1; }\n"
                      "nomask: int b; int shown() { return 2; }");

    expect(map(variables(ob, 1), (: $1[1] :)), ({ "private int ", "nomask int " }));
    // A call from outside to a private function gives 0 instead of its result.
    expect(({ ob->hidden(), ob->shown() }), ({ 0, 2 }));
}

int no_parameters(void) {
    return 1;
}

int third(int, string *, int c) {
    return c;
}

mixed *collect(int head, mixed *rest...) {
    return ({ head, rest });
}

void test_parameters() {
    expect(no_parameters(), 1);
    expect(third(1, 0, 3), 3);
    expect(collect(1, 2, 3), ({ 1, ({ 2, 3 }) }));
    expect(collect(1), ({ 1, ({}) }));
    // Without strict types x takes the number 1, and adding the string "b" gives "1b".
    expect(build("#pragma no_strict_types\nx; f(a, b) { x = a; return x + b; }")->f(1, "b"), "1b");
}
