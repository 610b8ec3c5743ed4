// Checks how the driver books objects, array elements and errors to domains and authors. The tests
// that count replace the master's answers so that the file name decides: "/tmp/north-ann-room"
// belongs to domain north and author ann. They then build objects under such names and read the
// counters back. Each of them uses names of its own, which keeps its counts apart from those of
// the others.
inherit "/test";

// A file "/tmp/DOMAIN-AUTHOR-anything" belongs to those two.
mixed part_of_name(int index, string file) {
    string *parts = explode(explode(file, "/")[<1], "-");

    // A name that does not have exactly three parts gives 0, which leaves the file unassigned.
    return sizeof(parts) == 3 && parts[index];
}

void assign_by_name() {
    on_apply("domain_file", (: part_of_name, 0 :));
    on_apply("author_file", (: part_of_name, 1 :));
}

mapping figures(int objects, int array_size, int errors) {
    return ([ "moves": 0, "heart_beats": 0, "objects": objects, "array_size": array_size, "errors": errors ]);
}

void test_queries() {
    expect(domain_stats("nobody"), 0);
    expect(author_stats("nobody"), 0);
    expect(domain_stats()["BACKBONE"], figures(0, 0, 0));
    expect(keys(author_stats()), ({ "NONAME" }));
}

void test_objects_arrays_and_errors_are_counted() {
    object ob;

    assign_by_name();
    ob = build("mixed kept; void keep(int n) { kept = allocate(n); } void f() { error(\"x\"); }",
               "/tmp/north-ann-room");
    ob->keep(5);
    // This clone is counted and taken off again, so the blueprint and the clone made next remain,
    // which makes 2.
    destruct(new("/tmp/north-ann-room"));
    new("/tmp/north-ann-room");
    expect(domain_stats("north")["objects"], 2);
    expect(domain_stats("north")["array_size"], 5);
    on_apply("error_handler", (: 0 :));
    catch(ob->f());
    // A caught error does not count. The uncaught one and the failed compilation below make the 2.
    expect(domain_stats("north")["errors"], 0);
    log_of((: $(ob)->f() :));
    compile_messages("int broken = ;", "/tmp/north-ann-broken");
    expect(domain_stats("north")["errors"], 2);
    expect(author_stats("ann"), domain_stats("north"));
}

void test_backbone_and_unassigned_files_count_against_their_maker() {
    object maker;

    assign_by_name();
    maker = build("void make(string file) { load_object(file); }", "/tmp/south-bob-maker");
    maker->make(write_source("", "/tmp/BACKBONE-cy-sword"));
    maker->make(write_source(""));
    // The maker, the BACKBONE file and the unassigned file all count for south. The author does
    // not follow in the same way: cy keeps the sword, and bob has only the maker.
    expect(domain_stats("south")["objects"], 3);
    expect(domain_stats("BACKBONE")["objects"], 0);
    expect(author_stats("bob")["objects"], 1);
    expect(author_stats("cy")["objects"], 1);
}

void test_set_author() {
    object ob;

    assign_by_name();
    ob = build("void sign(string name) { set_author(name); }"
               "void sign_dead() { destruct(this_object()); set_author(\"ghost\"); }", "/tmp/east-di-a");
    ob->sign("ed");
    expect(author_stats("di")["objects"], 0);
    expect(author_stats("ed")["objects"], 1);
    // The object leaves the count of "ed" when it is destructed, and signing afterwards must not
    // disturb that.
    ob->sign_dead();
    expect(author_stats("ed")["objects"], 0);
}

void test_bad_answers_of_the_master() {
    on_apply("domain_file", (: 1 :));
    expect_error((: build("") :), "'domain_file' in the master object must return a string!\n");

    on_apply("error_handler", (: 0 :));
    on_apply("domain_file", (: error("boom") :));
    expect_contains(compile_messages("int broken = ;"), "line 1");
    on_apply("domain_file", 0);
    expect(eval("1 + 1"), 2);
}
