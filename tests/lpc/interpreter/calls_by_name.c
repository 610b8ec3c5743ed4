// Who may call what by name, through the cache and through shadows.
inherit "/test";

// Each function returns a number of its own, so a result tells which one was reached. on_self()
// repeats the call from inside the object, where static functions are open to it.
#define LEVELS "public int open() { return 1; } int plain() { return 2; }\n" + \
               "static int guarded() { return 3; } private int secret() { return 4; }\n" + \
               "mixed on_self(string name) { return call_other(this_object(), name); }\n"

#define NAMES ({ "open", "plain", "guarded", "secret", "absent" })

// Calls from outside the object, where a refused or absent function gives 0 and not an error.
private int *calls_in(object ob) {
    return map(NAMES, (: call_other($(ob), $1) :));
}

void test_access_levels_hold_in_either_order() {
    // Two separate programs, so that neither finds cache entries left by the other. One is called
    // from outside first and the other from inside first: a cached refusal of guarded must not
    // block the object itself, nor a cached success let others in.
    object refused_first = build(LEVELS), allowed_first = build(LEVELS);

    expect(calls_in(refused_first), ({ 1, 2, 0, 0, 0 }));
    expect(map(NAMES, (: $(refused_first)->on_self($1) :)), ({ 1, 2, 3, 0, 0 }));
    expect(map(NAMES, (: $(allowed_first)->on_self($1) :)), ({ 1, 2, 3, 0, 0 }));
    expect(calls_in(allowed_first), ({ 1, 2, 0, 0, 0 }));
}

void test_the_driver_reaches_a_private_function() {
    expect(build("int made; private void create() { made = 1; } int query() { return made; }")->query(), 1);
}

void test_a_call_out_reaches_a_static_function_that_was_just_refused() {
    object ob = build("static void later(object test) { test->release(); }\n" +
                      "void start() { call_out(\"later\", 0, previous_object()); }");

    // This call from outside is refused. Were the refusal remembered for every caller, the
    // call_out would not arrive and release() would never be called.
    ob->later(this_object());
    hold();
    ob->start();
}

void test_function_exists() {
    string parent = write_source(LEVELS + "int declared(); int x = 1;");
    object heir = build("inherit \"" + parent + "\"; int plain() { return 0; }");

    // The answer is the file that defines the function, so open leads to the parent and plain to
    // the heir that overrides it. Static and private functions, a mere declaration and the
    // initialiser all give 0.
    expect(map(NAMES + ({ "declared", "#global_init#" }), (: function_exists($1, $(heir)) :)),
           ({ parent, file_name(heir), 0, 0, 0, 0, 0 }));
    // The third argument makes static functions visible.
    expect(function_exists("guarded", heir, 1), parent);
    expect(heir->declared(), 0);
}

void test_a_call_starts_at_the_outermost_shadow() {
    string shade = "void attach(object ob) { shadow(ob); }\n";
    object victim = build("string who() { return \"victim\"; } string own() { return \"own\"; }");
    object inner = build(shade + "string who(object ob) { return \"inner \" + ob->who(); }");
    object outer = build(shade + "string who(object ob) { return \"outer \" + ob->who(ob); }\n" +
                         "private string own() { return \"hidden\"; }");

    inner->attach(victim);
    // Attached last, so it is the outermost and is asked first. A shadow's own call to the victim
    // passes on to the next one in, which gives outer, inner, victim in turn.
    outer->attach(victim);
    expect(victim->who(victim), "outer inner victim");
    // The outer shadow's private function is passed over, and the victim's own answers.
    expect(victim->own(), "own");
}

void test_calling_each_of_an_array() {
    object ob = build("mixed echo(mixed value) { return value; }"), gone = new(file_name(ob));
    mixed *targets = ({ ob, 0, "/no/such/file", gone, file_name(ob), master(), 1.5 });

    destruct(gone);
    // Each target keeps its place in the result. A zero, a file that does not load, a destructed
    // object, an object without the function and a real all give 0 and stop nothing.
    expect(targets->echo(({ 7 })), ({ ({ 7 }), 0, 0, 0, ({ 7 }), 0, 0 }));
}

void test_more_names_than_the_cache_has_slots() {
    string source = "";
    string *names = ({});
    object ob;
    int wrong;

    for (int i = 0; i < 3000; i++) names += ({ "f" + i });
    // Only even numbers get a function, and f0 returns 1, f2 returns 3, so no real result can be
    // mistaken for the 0 of a missing one.
    for (int j = 0; j < 3000; j += 2) source += "int f" + j + "() { return " + (j + 1) + "; }\n";
    ob = build(source);
    // Two rounds over 3000 names, more than the 2048 slots of the cache, so the second round meets
    // entries that others have replaced. As 3000 is even, k and k % 3000 agree on which names
    // exist.
    for (int k = 0; k < 6000; k++) {
        if (call_other(ob, names[k % 3000]) != (k % 2 ? 0 : k % 3000 + 1)) wrong++;
    }
    expect(wrong, 0);
}

void test_origins() {
    // at_load is set while the object is being loaded, so it records the driver as its caller. The
    // array lists one way of calling after another, in the order of the expected names.
    object ob = build("string at_load = origin(); string own() { return origin(); }\n" +
                      "string *all() { return ({ at_load, own(), this_object()->own(), simul_origin(),\n" +
                      "    map(({ 1 }), \"own\")[0], evaluate((: own :)), evaluate((: origin :)),\n" +
                      "    evaluate((: origin() :)) }); }");

    expect(ob->all(), ({ "driver", "local", "call_other", "simul", "efun", "local", "function pointer", "functional" }));
}

void test_a_destructed_caller_gets_nothing_from_simulated_efuns_and_pointers() {
    // The function goes on running after its object is destructed. Without the check the two calls
    // would give 4 and 5, not undefined values.
    object ob = build("int *f(function other) { destruct(this_object());\n" +
                      "    return ({ undefinedp(simul_double(2)), undefinedp(evaluate(other)) }); }");

    expect(ob->f((: 5 :)), ({ 1, 1 }));
}

// The callee has dropped or collected its arguments by the time that it fails.
void test_an_error_under_a_guarded_call_leaves_the_stack_whole() {
    mixed *kept;

    on_apply("error_handler", (: 0 :));
    on_apply("object_name", (: error("Inside the guard.\n") :));
    // The error strikes while "before" already lies on the stack. One value too many or too few
    // left behind would shift the elements, so the outer two are compared; the text between them
    // does not matter.
    kept = ({ "before", sprintf("%O", this_object()), "after" });
    expect(({ kept[0], kept[2] }), ({ "before", "after" }));
}
