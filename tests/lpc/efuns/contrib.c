inherit "/test";

class box { mixed content; }

private static mixed stored;

mixed nested(int depth) {
    return depth ? ({ "text", nested(depth - 1) }) : 0;
}

void test_copy() {
    buffer bytes = allocate_buffer(2);
    mixed *key = ({ 1 });
    mixed *original = ({ ({ 2 }), ([ key: ({ 3 }) ]), new(class box, content: ({ 4 })), bytes, this_object() });
    mixed *duplicate;

    bytes[1] = 9;
    duplicate = copy(original);
    expect(duplicate, original);
    for (int i = 0; i < 4; i++) expect_true(duplicate[i] != original[i], i);
    expect_true(duplicate[1][key] != original[1][key]);
    expect_true(((class box)duplicate[2])->content != ((class box)original[2])->content);

    expect(copy(nested(25)), nested(25));
    expect_error((: copy(([ 1: nested(25) ])) :),
                 "Mappings, arrays and/or classes nested too deep (25) for copy()\n");
}

void test_copy_keeps_a_destructed_key_apart_from_zero() {
    object ob = build("");
    mapping original = ([ 0: "zero", ob: "gone" ]);

    destruct(ob);
    expect(copy(original)[0], "zero");
}

void test_variables_by_name() {
    store_variable("stored", ({ 1 }));
    expect(stored, ({ 1 }));
    store_variable("stored", "other");
    expect(fetch_variable("stored"), "other");
    write_source("");
    expect_true(fetch_variable("files_built") > 0);
    expect_error((: fetch_variable("nothing") :), "No variable named 'nothing'!\n");
    expect_error((: store_variable("nothing", ({ 1 })) :), "No variable named 'nothing'!\n");
}

mixed *by_name(mixed *described) {
    return sort_array(described, (: strcmp($1[0], $2[0]) :));
}

void test_functions_and_variables() {
    string first = write_source("#pragma save_types\nint a; string *typed(int x, mixed y) { return 0; }");
    string empty = write_source("");
    string second = write_source("mapping b; float c; int untyped(int x) { return x; }");
    object ob = build(sprintf("inherit %O; inherit %O; inherit %O; object d = 0; void own() {}",
                              first, empty, second));

    expect(sort_array(functions(ob), 1), ({ "own", "typed", "untyped" }));
    expect(by_name(functions(ob, 1)), ({
        ({ "own", 0, "void " }), ({ "typed", 2, "string array ", "int ", "mixed " }),
        ({ "untyped", 1, "int ", 0 }),
    }));
    expect(variables(ob), ({ "a", "b", "c", "d" }));
    expect(variables(ob, 1),
           ({ ({ "a", "int " }), ({ "b", "mapping " }), ({ "c", "float " }), ({ "d", "object " }) }));
    expect(functions(load_object(empty)), ({}));
}

void test_replaceable() {
    string head = sprintf("inherit %O; ", write_source("void inherited() {}"));

    // The rest of the source, the names to ignore, and the answer.
    foreach (mixed *row in ({
        ({ "int n = 1; void create() {} void declared();", ({}), 1 }),
        ({ "void extra() {}", ({}), 0 }),
        ({ "void extra() {}", ({ 5, "extra" }), 1 }),
        ({ "function f; void create() { f = (: 1 :); }", ({}), 0 }),
    })) {
        expect(replaceable(build(head + row[0]), row[1]), row[2], row[0]);
    }
    expect(replaceable(build(head)), 1);
}

void test_program_info() {
    object ob = build("class c { int x; } int a, b; string f() { return \"text\"; }");
    mapping sizes = program_info(ob);
    mapping before = program_info();

    expect(sort_array(keys(sizes), 1),
           ({ "class size", "code size", "function size", "header size", "inherit size",
              "saved type size", "string size", "total size", "var size" }));
    expect(({ sizes["var size"], sizes["saved type size"], sizes["inherit size"] }), ({ 20, 2, 0 }));
    expect(values(program_info(new(file_name(ob)))), allocate(9));
    expect(program_info(), before);
    destruct(ob);
    expect(map(program_info(), (: $2 + $(sizes)[$1] :)), before);
}

void test_memory_summary() {
    string name = write_source("int number; mixed own, half, other_half, knot;"
                               "void create() { own = allocate(100); half = other_half = allocate(100); }"
                               "void tie() { knot = ({ 0, 0 }); knot[0] = knot[1] = knot; }"
                               "void untie() { knot[0] = knot[1] = 0; }");
    string key = name[1..] + ".c";
    mapping one;

    load_object(name)->tie();
    one = memory_summary()[key];
    name->untie();
    expect_true(one["own"] > 101 * one["number"]);
    expect(one["half"] - one["number"], (one["own"] - one["number"]) / 2);
    expect_true(one["knot"] > one["number"]);
    new(name);
    expect(memory_summary()[key]["own"], 2 * one["own"]);
}

void test_file_length() {
    foreach (mixed *row in ({ ({ "", 0 }), ({ "a\nb", 1 }), ({ repeat_string("line\n", 9000), 9000 }) })) {
        write_file("/tmp/lines", row[0], 1);
        expect(file_length("/tmp/lines"), row[1]);
    }
    expect(file_length("/tmp"), -2);
    expect(file_length("/tmp/missing"), -1);
    on_apply("valid_read", (: $3 != "file_size" :));
    expect(file_length("/tmp/lines"), -1);
}

void test_named_livings() {
    string name = write_source("void name(int alive) { set_living_name(\"x\"); if (alive) enable_commands(); }"
                               "void hide() { set_hide(1); }");
    object seen = new(name);
    object hidden = new(name);

    seen->name(1);
    hidden->name(1);
    hidden->hide();
    new(name)->name(0);
    expect(named_livings(), ({ hidden, seen }));
    on_apply("valid_hide", (: 0 :));
    expect(named_livings(), ({ seen }));
}

void test_remove_shadow() {
    string name = write_source("void cover(object ob) { shadow(ob); }");
    object base = build("");
    object middle = new(name);
    object top = new(name);

    middle->cover(base);
    top->cover(base);
    expect(remove_shadow(middle), 1);
    expect(({ shadow(base, 0), query_shadowing(top), shadow(middle, 0) }), ({ top, base, 0 }));
    expect(remove_shadow(middle), 0);
}

void test_small_queries() {
    object ob = build("function f() { return (: 1 :); }");
    function pointer = ob->f();

    expect(function_owner(pointer), ob);
    destruct(ob);
    expect(undefinedp(function_owner(pointer)), 1);
    expect(({ query_ip_port(), query_notify_fail(), remove_interactive(this_object()) }), ({ 0, 0, 0 }));
    expect(log_of((: debug_message("100%s") :)), "100%s\n");
}

object replaced;

void heart_beat() {
    set_heart_beat(0);
    expect(query_replaced_program(replaced), "/tmp/parent.c");
    release();
}

void test_query_replaced_program() {
    write_source("", "/tmp/parent");
    replaced = build("inherit \"/tmp/parent\"; void create() { replace_program(\"/tmp/parent\"); }");
    expect(query_replaced_program(), 0);
    expect(query_replaced_program(replaced), 0);
    hold();
    // The first beat comes before the main loop's first cycle.
    set_heart_beat(2);
}
