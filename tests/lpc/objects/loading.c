// setting: inherit chain size : 8
inherit "/lpc/objects/fixtures/stage";

// The inner quotes belong to the value, since it is pasted into source text where a string literal
// is needed.
#define JOURNAL "\"/lpc/objects/fixtures/journal\""
// Source of a create() that enters the text in the journal, from which events() later shows the
// order of creation.
#define CREATE(text) "void create() { " + JOURNAL + "->add(\"" + text + "\"); }"

void test_names() {
    object ob;
    string long_name = "/tmp/" + repeat_string("n", 250);

    write_source("", "/tmp/plain");
    // Looking for an object does not load it, even though its file exists.
    expect(find_object("/tmp/plain"), 0);
    ob = load_object("tmp/plain");
    expect(file_name(ob), "/tmp/plain");
    // Repeated slashes and repeated endings are dropped, so both spellings lead to the same
    // object.
    foreach (string name in ({ "/tmp//plain.c", "///tmp/plain.c.c" })) expect(find_object(name), ob, name);

    // Names are cut to 200 characters, so the file is written under the short name and found
    // through the long one.
    write_source("", long_name[0..199]);
    ob = load_object(long_name);
    expect(file_name(ob), long_name[0..199]);
    expect(load_object(long_name), ob);
}

void test_refusals() {
    write_source("int broken(", "/tmp/broken");
    write_source("", "/tmp/dotted");
    write_source("inherit \"/tmp/itself\";", "/tmp/itself");
    write_source("inherit \"/tmp/nobody\";", "/tmp/orphan");
    // This object is gone as soon as it is created. Loading it gives 0, while inheriting it is an
    // error that calls the file missing.
    write_source("void create() { destruct(this_object()); }", "/tmp/mayfly");
    write_source("inherit \"/tmp/mayfly\";", "/tmp/heir");
    foreach (string name, string message in ([
        "/tmp/x#3": "Cannot load a clone.\n",
        "/tmp/broken": "Error in loading object '/tmp/broken'\n",
        "/tmp/./dotted": "Illegal path name '/tmp/./dotted.c'.\n",
        "/tmp/../../missing": "Illegal path name '/tmp/../../missing.c'.\n",
        "/tmp/itself": "Illegal to inherit self.\n",
        "/tmp/orphan": "Inherited file '/tmp/nobody' does not exist!\n",
        "/tmp/heir": "Inherited file '/tmp/mayfly' does not exist!\n",
    ])) {
        expect_error((: load_object($(name)) :), message, name);
    }
    // A file that is not there gives 0 and no error, unlike the names above.
    foreach (string name in ({ "/tmp/missing", "/tmp/../missing", "/tmp/mayfly" })) {
        expect(load_object(name), 0, name);
    }
}

void test_parents_are_loaded_first() {
    write_source(CREATE("grandparent"), "/tmp/grandparent");
    write_source("inherit \"/tmp/grandparent\";" + CREATE("parent"), "/tmp/parent");
    build("inherit \"/tmp/parent\";" + CREATE("child"));
    expect(events(), ({ "grandparent", "parent", "child" }));

    // Loading the child loads its parent first, whose create() asks for that same child. The child
    // must still be created just once.
    write_source("void create() { load_object(\"/tmp/eager_child\"); }", "/tmp/eager");
    build("inherit \"/tmp/eager\";" + CREATE("once"), "/tmp/eager_child");
    expect(events(), ({ "once" }));
}

// Returns the first of so many files that each inherit the next.
string chain(string prefix, int length) {
    // With length 3, file 1 inherits file 2, file 2 inherits file 3, and file 3 is empty.
    for (int i = 1; i <= length; i++) {
        write_source(i < length ? sprintf("inherit \"%s%d\";", prefix, i + 1) : "", prefix + i);
    }
    return prefix + 1;
}

void test_chain_limit() {
    // The limit is set to 8 at the top, so a chain of nine fails on its last file and a chain of
    // eight loads.
    expect_error((: load_object(chain("/tmp/long", 9)) :),
                 "Inherit chain too deep: > 8 when trying to load 'tmp/long9'.\n");
    // Errors thrown while loading must not use up the depth. If they were still counted, the chain
    // of eight below would be refused.
    for (int i = 0; i < 10; i++) catch(build("void create() { throw(1); }"));
    expect_true(load_object(chain("/tmp/short", 8)));
}

void test_parents_that_destruct_each_other() {
    // Each parent destructs the other when it is created, so both are never there together. The
    // attempts to load them end at the chain limit instead of going on for good. %O writes the
    // name with its quotes.
    string rival = "void create() { catch(error(\"\")); if (find_object(%O)) destruct(find_object(%O)); }";

    write_source(sprintf(rival, "/tmp/right", "/tmp/right"), "/tmp/left");
    write_source(sprintf(rival, "/tmp/left", "/tmp/left"), "/tmp/right");
    expect_contains(error_of((: build("inherit \"/tmp/left\"; inherit \"/tmp/right\";") :)),
                    "Inherit chain too deep");
}

void test_only_approved_objects_stay() {
    string name = write_source(CREATE("created"));

    on_apply("valid_object", (: 0 :));
    expect_error((: load_object($(name)) :),
                 "master object: valid_object() denied permission to load '" + name + "'.\n");
    on_apply("valid_object", (: error("no answer\n") :));
    expect_error((: load_object($(name)) :), "no answer\n");
    expect(find_object(name), 0);
    // The hook is taken away again, or it would also decide the outcome of the loads that follow.
    on_apply("valid_object", 0);

    on_apply("privs_file", (: error("no privileges\n") :));
    expect_error((: load_object($(name)) :), "no privileges\n");
    expect(find_object(name), 0);
    on_apply("privs_file", 0);
    // No create() ran for the refused objects, whichever hook refused them.
    expect(events(), ({}));

    load_object(name);
    // A number is not accepted as a domain, so the clone fails. Only the blueprint remains, and
    // its create() is the one event.
    on_apply("domain_file", (: 7 :));
    expect_error((: new($(name)) :), "'domain_file' in the master object must return a string!\n");
    expect(sizeof(children(name)), 1);
    expect(events(), ({ "created" }));
}

void test_an_error_in_create_leaves_the_object() {
    expect_error((: build("void create() { error(\"oops\"); }", "/tmp/clumsy") :), "oops\n");
    expect_true(find_object("/tmp/clumsy"));
}

void test_privileges() {
    object ob;

    on_apply("privs_file", (: "of " + $1 :));
    ob = build("", "/tmp/privileged");
    expect(query_privs(ob), "of /tmp/privileged");
    set_privs(ob, "other");
    expect(query_privs(ob), "other");
    // A value that is not a string clears the privileges.
    set_privs(ob, 1);
    expect(query_privs(ob), 0);
}

void test_clones() {
    object blueprint = build("mixed *got; void create(mixed *args...) { got = args; set_heart_beat(!clonep()); }" +
                             "mixed *query() { return got; }", "/tmp/mould");
    object first, second;
    int number;

    expect(query_heart_beat(blueprint), 1);
    first = new("/tmp/mould", 1, "two");
    // Making the first clone stops the heart beat that the blueprint had started for itself in
    // create().
    expect(query_heart_beat(blueprint), 0);
    thing("in between");
    second = clone_object("/tmp/mould.c");
    sscanf(file_name(first), "/tmp/mould#%d", number);
    // The object made in between takes a number too, so the second clone comes two after the
    // first.
    expect(file_name(second), "/tmp/mould#" + (number + 2));
    expect(find_object(file_name(first)), first);
    expect(first->query(), ({ 1, "two" }));
    expect(({ clonep(first), clonep(blueprint), clonep("text") }), ({ 1, 0, 0 }));

    expect_error((: new(file_name($(first))) :), "Cannot clone from a clone\n");
    expect(new("/tmp/missing", 1, "two", ({})), 0);
    expect(new(write_source("void create() { if (clonep()) destruct(this_object()); }")), 0);
    // The clone destructs itself while its variables get their initial values. That happens before
    // create(), so the error there does not occur and the result is 0.
    expect(new(write_source("int die() { if (clonep()) destruct(this_object()); } int x = die();" +
                            "void create() { if (clonep()) error(\"too late\"); }"), "unused"), 0);
}

void test_more_references_than_sixteen_bits_count() {
    object ob = thing("popular");
    // Five arrays of 15000 make 75000 references, more than the 65535 that sixteen bits can count.
    // Dropping them must leave the object usable.
    mixed *holders = map(allocate(5), (: allocate(15000, $(ob)) :));
    string name = write_source("int f() { return 7; } void go() { destruct(this_object()); }");
    object kept = new(name);

    holders = 0;
    expect(ob->query_name(), "popular");
    // Each clone holds its program until the next cycle.
    for (int i = 0; i < 65536; i++) new(name)->go();
    destruct(find_object(name));
    // The check waits for the next cycle, when those clones have let go of the program and the
    // kept one must still have it.
    next_cycle("use_the_program", kept);
}

void use_the_program(object ob) {
    expect(ob->f(), 7);
}

// The arguments of the latest call to supply(), to show what the master was asked.
mixed *asked;

object supply(mixed *args...) {
    asked = args;
    return thing("supplied");
}

void test_virtual_objects() {
    object ob, clone;

    on_apply("compile_object", (: supply :));
    on_apply("privs_file", (: $1 :));
    // A directory with the name of the source file is not a source, so the load goes on to
    // compile_object.
    mkdir("/tmp/folder.c");
    ob = load_object("/tmp/folder");
    // The second argument is 0 for a load and 1 for a clone. Arguments given to new() follow as
    // one array.
    expect(asked, ({ "/tmp/folder", 0 }));
    expect(({ file_name(ob), query_privs(ob), virtualp(ob), clonep(ob), ob->query_name() }),
           ({ "/tmp/folder", "/tmp/folder", 1, 1, "supplied" }));

    clone = new("/tmp/folder");
    expect(asked, ({ "/tmp/folder", 1 }));
    expect_true(regexp(file_name(clone), "^/tmp/folder#[0-9]+$"));
    new("/tmp/folder", "a", 2);
    expect(asked, ({ "/tmp/folder", 1, ({ "a", 2 }) }));
    expect_error((: new(file_name($(clone))) :), "Cannot clone from a clone\n");

    // The hook first creates an object under the requested name and then returns another one,
    // which can no longer take that name.
    on_apply("compile_object", (: build("", $1) && thing("late") :));
    expect_error((: load_object("/tmp/taken") :), "Virtual object name duplicates an existing object name.\n");
    on_apply("compile_object", (: master() :));
    expect(load_object("/tmp/usurper"), 0);
}

void test_inherits_and_function_exists() {
    object base = build("void shown() {} static void kept() {} void promised();", "/tmp/base");
    object middle = build("inherit \"/tmp/base\";", "/tmp/middle");
    object leaf = build("inherit \"/tmp/middle\"; inherit \"/tmp/plain\"; int x = 1;");

    expect(inherit_list(leaf), ({ "/tmp/middle.c", "/tmp/plain.c" }));
    // The direct parents come first and the more distant ones after them.
    expect(deep_inherit_list(leaf), ({ "/tmp/middle.c", "/tmp/plain.c", "/tmp/base.c" }));
    expect(({ inherits("/tmp/base", leaf), inherits("/tmp/base", base), inherits("/tmp/nobody", leaf) }),
           ({ 1, 0, 0 }));
    build("", "/tmp/base");
    // After base is built again, middle still holds the earlier program and gives 2, while leaf,
    // one step further away, gives 1.
    expect(({ inherits("/tmp/base", middle), inherits("/tmp/base", leaf) }), ({ 2, 1 }));

    expect(function_exists("shown", leaf), "/tmp/base");
    // A static function is reported only if the third argument asks for it. A mere declaration is
    // not reported even then.
    expect(function_exists("kept", leaf), 0);
    expect(function_exists("kept", leaf, 1), "/tmp/base");
    expect(function_exists("promised", leaf, 1), 0);
    expect(function_exists("#global_init#", leaf, 1), 0);
    expect(function_exists("chain"), "/lpc/objects/loading");
}

// Counts the lines of the listing, which is enough to compare a count before with one after.
int open_files() {
    return sizeof(explode(dump_file_descriptors(), "\n"));
}

void test_loading_during_a_compile_leaks_no_file() {
    int before = open_files();
    string innocent = write_source("");

    // The hook runs in the middle of compiling the broken file and tries to load another one. That
    // load must fail without leaving a file open, and must succeed once the compile is over.
    on_apply("log_error", (: catch(load_object($(innocent))) :));
    catch(build("int broken("));
    expect(find_object(innocent), 0);
    expect(open_files(), before);
    expect_true(load_object(innocent));
}
