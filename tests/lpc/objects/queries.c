// setting: maximum array size : 200
inherit "/lpc/objects/fixtures/stage";

// Counts the calls of valid_hide. As ++questions is never 0 here, counting also answers yes.
int questions;

object hidden(string name, object place) {
    object ob = thing(name, place);

    ob->run((: set_hide(1) :));
    return ob;
}

void test_nobody_is_asked_while_nothing_is_hidden() {
    object room = thing("room");
    object ob = hidden("twice", room);

    // Hiding twice and showing once must leave nothing hidden, and neither may an object that
    // hides after its destruction. If either were still counted, the queries below would ask the
    // master.
    ob->run((: set_hide(1) :));
    ob->run((: set_hide(0) :));
    build("void create() { destruct(this_object()); set_hide(1); }");
    on_apply("valid_hide", (: ++questions :));
    expect(({ all_inventory(room), deep_inventory(room) }), ({ ({ ob }), ({ ob }) }));
    expect_true(member_array(ob, objects()) >= 0);
    expect(questions, 0);
}

void test_hidden_objects() {
    object room = thing("room");
    object seen = thing("seen", room);
    object ghost = hidden("ghost", room);
    object loot = thing("loot", ghost);
    object other = hidden("other", room);
    object first = thing("first", room);

    questions = 0;
    on_apply("valid_hide", (: ++questions :));
    // Two objects are hidden, but one question settles the whole query. Loot follows directly
    // after the ghost that holds it.
    expect(deep_inventory(room), ({ first, other, ghost, loot, seen }));
    expect(questions, 1);

    on_apply("valid_hide", (: 0 :));
    // With the master refusing, this has no effect, so seen stays in the lists below.
    seen->run((: set_hide(1) :));
    expect(all_inventory(room), ({ first, seen }));
    // Loot is not hidden itself but disappears along with its holder.
    expect(deep_inventory(room), ({ first, seen }));
    expect(({ next_inventory(first), environment(loot), present("ghost", room), find_object(file_name(ghost)) }),
           ({ seen, 0, 0, 0 }));
    expect(member_array(ghost, objects()), -1);
    expect_error((: $(seen)->move(file_name($(ghost))) :), "move_object failed: could not find destination\n");

    // Asked by a hidden object, environment() does reveal the ghost, while all_inventory() still
    // leaves out both hidden objects, even the one that asks.
    expect(other->run((: environment($(loot)) :)), ghost);
    expect(other->run((: all_inventory($(room)) :)), ({ first, seen }));
}

void test_the_master_moves_things_while_it_is_asked() {
    object room = thing("room");

    hidden("ghost", room);
    // The answer itself puts a new object into the room, so the inventory grows while it is being
    // listed. The object returned also counts as consent, which is why the ghost shows.
    on_apply("valid_hide", (: thing("newcomer", $(room)) :));
    expect(names(all_inventory(room)), ({ "newcomer", "ghost" }));
}

void test_children() {
    object blueprint = build("", "/tmp/b");
    object clone = new("/tmp/b");

    mkdir("/tmp/b");
    // These two names merely begin like /tmp/b and must not be taken for its clones.
    build("", "/tmp/bc");
    build("", "/tmp/b/c");
    expect(children("tmp//b.c"), ({ clone, blueprint }));
}

int is_among(object ob, object *wanted) {
    return member_array(ob, wanted) >= 0;
}

int is_master(object ob) {
    return ob == master();
}

void test_objects_with_a_filter() {
    object *three = map(({ "old", "middle", "new" }), (: thing :));

    // The unfiltered list starts with the newest object. A filter does not keep that order: once
    // "dropped" is rejected, "old" comes first.
    expect(objects()[0..2], ({ three[2], three[1], three[0] }));
    thing("dropped");
    expect(names(objects((: is_among($1, $(three)) :))), ({ "old", "new", "middle" }));
    expect(objects("is_master"), ({ master() }));
    // The name of a function that does not exist selects nothing and raises no error.
    expect(objects("no_such_function"), ({}));
    expect_error((: objects((: error("stop") :)) :), "stop\n");
}

void test_lists_of_all_objects_are_cut() {
    string file = write_source("void create() { enable_commands(); }");
    object newest;

    // 210 clones exceed the array limit of 200 set for this file. The lists must be cut at the old
    // end, so the newest clone still comes first.
    for (int i = 0; i < 210; i++) newest = new(file);
    foreach (object *list in ({ objects(), livings(), children(file) })) {
        expect(({ sizeof(list), list[0] }), ({ 200, newest }));
    }
}

void test_bind() {
    object ob = thing("owner");
    function local = (: is_master :);
    string denied = "Master object denied permission to bind() function pointer.\n";

    expect(evaluate(bind((: this_object() :), ob)), ob);
    // Binding to the present owner hands back the same pointer; only another owner makes a local
    // function illegal.
    expect(bind(local, this_object()), local);
    expect_error((: bind($(local), $(ob)) :), "Illegal to rebind a pointer to a local function.\n");
    expect_error((: bind((: questions :), $(ob)) :),
                 "Illegal to rebind a functional that references globals or local functions.\n");
    on_apply("valid_bind", (: 0 :));
    expect_error((: bind((: 1 :), $(ob)) :), denied);
    // The master consents but destructs the new owner while doing so, which must end as a denial.
    on_apply("valid_bind", (: destruct($3) || 1 :));
    expect_error((: bind((: 1 :), $(ob)) :), denied);
}
