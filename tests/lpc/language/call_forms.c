// Every way to write a call or a function value, and what a name in one comes to mean.
inherit "/test";

// test_named_pointers() changes this to 101, so other tests must not rely on 100.
int base = 100;

mixed *echo(mixed *args...) {
    return args;
}

void test_calls() {
    function f = (: echo :);
    int *pair = ({ 2, 3 });

    expect(echo(1, 2,), ({ 1, 2 }));
    expect(this_object()->echo(), ({}));
    expect(this_object()->echo(1, pair..., 4), ({ 1, 2, 3, 4 }));
    expect((*f)(), ({}));
    expect((*f)(pair..., 4), ({ 2, 3, 4 }));
    // The clone's number varies, so the comparison stops after the 11 characters up to "#".
    expect(file_name(new(write_source("", "/tmp/blank")))[0..10], "/tmp/blank#");
    expect(file_name(efun::new("/tmp/blank"))[0..10], "/tmp/blank#");
}

void test_a_function_hides_a_simulated_efun_and_an_efun() {
    object ob = build("int simul_double(int n) { return -n; } int strlen(string s) { return -1; }\n"
                      "mixed f() { return ({ simul_double(2), strlen(\"ab\"), efun::strlen(\"ab\") }); }");

    // Outside ob the simulated efun is still in force and doubles its argument; inside ob its own
    // function negates it.
    expect(simul_double(2), 4);
    expect(ob->f(), ({ -2, -1, 2 }));
}

void test_the_master_decides_on_efun_calls() {
    // The call stands in an included file, so the master is given two different names: the file
    // with the call, without its ending, and the file being compiled.
    write_file("/tmp/asks.h", "int f() { return efun::time(); }\n", 1);
    on_apply("valid_override", function(string file, string name, string main_file) {
        expect(({ file, name, main_file }), ({ "/tmp/asks", "time", "/tmp/asker.c" }));
        return 0;
    });
    expect_contains(compile_messages("#include \"asks.h\"", "/tmp/asker"),
                    "Invalid simulated efunction override");
}

void test_untyped_code_may_call_ahead() {
    // The variable v and the function v() share a name, and the parentheses select the function:
    // g(g(1)) is 3, and v() adds 10.
    object ob = build("#pragma no_strict_types\nv; f() { return g(g(1)) + v(); }\n"
                      "g(n) { return n + 1; } v() { return 10; }");

    expect(ob->f(), 13);
}

void test_an_inherit_may_be_named_like_a_type() {
    write_source("string who() { return \"object\"; }", "/tmp/object");
    write_source("string who() { return \"room\"; }", "/tmp/room");
    expect(build("inherit \"/tmp/\" + (\"room\"); inherit \"/tmp/object\";\n"
                 "mixed f() { return ({ ::who(), object::who(), room::who() }); }")->f(),
           ({ "room", "object", "room" }));
}

void test_named_pointers() {
    // Made while base is still 100, but it reads the variable when evaluated and so yields 101
    // below.
    function global = (: base :);

    // Arguments bound in the pointer come before those given to evaluate().
    expect(evaluate((: echo, 1, 2 :), 3), ({ 1, 2, 3 }));
    expect(evaluate((: simul_double :), 4), 8);
    expect(evaluate((: sqrt, 4 :)), 2.0);
    expect(evaluate((: efun::explode, "a b" :), " "), ({ "a", "b" }));
    base = 101;
    expect(evaluate(global), 101);
}

// A pointer to an efun by another name gives the other name's arguments no defaults of its own.
void test_a_pointer_to_an_alias_takes_the_defaults_of_its_target() {
    string name = write_source("", "/tmp/unloaded_by_pointer");

    // Through the pointer load_object behaves like find_object: it returns 0 for a file not loaded
    // yet, and the second element shows that it did not load it either. The direct call below
    // does.
    expect(({ evaluate((: load_object :), name), find_object(name) }), ({ 0, 0 }));
    load_object(name);
    expect(evaluate((: load_object :), name), find_object(name));
}

void test_bound_values_are_taken_when_the_pointer_is_made() {
    int n = 1;
    function f = (: ({ $(n), $2, $(n + 1), $1 }) :);

    n = 50;
    expect(evaluate(f, "a", "b"), ({ 1, "b", 2, "a" }));
    // The outer pointer binds n as 50 and receives 0 and 3. The inner one it returns binds 3 and
    // 50, and with 4 as its argument gives 3 * 4 + 50 = 62.
    expect(evaluate(evaluate((: (: $($2) * $1 + $($(n)) :) :), 0, 3), 4), 62);
}

void test_an_efun_pointer_closes_its_context() {
    string eleven = "";

    // $1 belongs to the outer pointer, and the efun pointer beside it must not take it over.
    expect(evaluate((: map($1, (: efun::strlen :)) :), ({ "a", "bc" })), ({ 1, 2 }));
    for (int i = 0; i < 11; i++) eleven += "(: efun::time :), ";
    expect(sizeof(eval("({ " + eleven + "})")), 11);
}

void test_an_anonymous_function_has_locals_of_its_own() {
    int base = 1, n = 2;
    // In here base means the global, not the local above, and n is the parameter. With 5 the loop
    // adds 10 for each of 1 and 2 and breaks at 3, so the result is the global plus 20.
    function f = function(int n) {
        function inner = function(int n) { return n * 2; };
        int sum;

        foreach (int k in ({ 1, 2, 3 })) {
            if (k == 3) break;
            sum += evaluate(inner, n);
        }
        return base + sum;
    };

    // The local base hides the global in this function, so the global is fetched through
    // query_base().
    expect(evaluate(f, 5), evaluate((: $(this_object())->query_base() :)) + 20);
    expect(({ base, n }), ({ 1, 2 }));
    expect(evaluate(function() {}), 0);
}

int query_base() {
    return base;
}

void test_code_that_reaches_its_object_cannot_be_bound() {
    object other = build("");

    // Each of these uses a global or a function of this object, some just in a nested function.
    // The last one counts too, although its loop over an empty array would never assign base: what
    // the code mentions decides, not what runs.
    foreach (function f in ({
        (: base + 1 :), (: echo() :), (: (: base :) :), (: (: echo :) :), (: (: base + $1 :) :),
        (: function() { return base; } :), function() { return (: echo() :); },
        function() { foreach (base in ({})) ; }
    })) {
        expect_true(error_of((: bind($(f), $(other)) :)), f);
    }
    // $(base) is a value taken when the pointer is made, and neither a simulated efun nor a
    // parameter belongs to the object.
    foreach (function f in ({ (: $(base) :), (: simul_double($1) :), function(int n) { return n; } })) {
        expect(error_of((: bind($(f), $(other)) :)), 0, f);
    }
}
