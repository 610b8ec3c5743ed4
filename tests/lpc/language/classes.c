// Checks how class members are stored, initialised and looked up, both within one program and
// through inheritance. The first tests use the classes declared here, with note() recording when
// an initialiser runs. The later ones build small programs whose classes hold the same member
// names in different places, so that a lookup in the wrong class gives a wrong value.
inherit "/test";

class point { int x, y; }
class path { string name; class point *points; class path next; }

private string order;

private int note(int n) {
    order += "" + n;
    return n;
}

void test_members_are_read_and_written() {
    class point p = new(class point);
    class path route = new(class path, points: ({ p }));

    expect(({ p->x, p->y, route->name }), ({ 0, 0, 0 }));
    // The route now contains itself; setting next to 0 further down breaks the circle, which
    // counting references could not free.
    route->next = route;
    // The array holds p itself and not a copy, so p->y changes too.
    route->next->points[0]->y = 4;
    route->next = 0;
    p->x++;
    expect(({ p->x, p->y }), ({ 1, 4 }));
}

void test_initialisers_run_in_the_order_of_the_members() {
    class point p;

    order = "";
    p = new(class point, y: note(2), x: note(1));
    // x is declared first, so note(1) runs first although it is written last.
    expect(({ p->x, p->y, order }), ({ 1, 2, "12" }));
}

void test_a_member_of_an_untyped_value_is_found_by_its_name() {
    mixed anything = new(class point, y: 9);

    expect(anything->y, 9);
}

// The heir has other classes under the numbers that the parent's have.
void test_inherited_classes_are_numbered_anew() {
    // Here a comes second, and in pair it comes first: under the wrong class, kept->a would give 2
    // instead of 1.
    build("class other { int b, a; }", "/tmp/other");
    build("class pair { int a, b; } class box { class pair inner; }\n" +
          "class pair kept = new(class pair, a: 1, b: 2);\n" +
          "class pair make() { return kept; }\n" +
          "class box wrap() { return new(class box, inner: kept); }", "/tmp/maker");
    expect(build("inherit \"/tmp/other\"; inherit \"/tmp/maker\"; inherit \"/tmp/maker\";\n" +
                 "mixed f() { return ({ kept->a, make()->a, ::make()->a, wrap()->inner->b }); }")->f(),
           ({ 1, 1, 1, 2 }));
}

void test_classes_from_32_on_keep_their_number_in_an_heir() {
    string source = "";

    // The 63 fillers give last the number 63, counted from 0. They have m in second place, so a
    // mistaken class would yield filler, which is 0, instead of 5.
    for (int i = 0; i < 63; i++) source += sprintf("class c%d { int filler, m; }\n", i);
    build(source + "class last { int m, filler; }\n" +
          "class last kept = new(class last, m: 5);", "/tmp/many");
    expect(build("inherit \"/tmp/many\"; inherit \"/tmp/many\"; int f() { return kept->m; }")->f(), 5);
}
