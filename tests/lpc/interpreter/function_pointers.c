// Every kind of function pointer: what it is called with, where it runs, and how long it lives.
inherit "/test";

function orphan;

void only_declared();

// Returns exactly what it was given, so the order and number of arguments can be seen.
mixed *list(mixed *values...) {
    return values;
}

mixed destruct_me(mixed value) {
    destruct(this_object());
}

void test_bound_arguments_come_first() {
    expect(evaluate((: list, 1, 2 :), 3), ({ 1, 2, 3 }));
    expect(evaluate((: explode, "a,b" :), ","), ({ "a", "b" }));
    expect(evaluate((: simul_double, 4 :), 5), 8);
    // $(1) and $(2) are fixed when the pointer is made, while $1 is filled at the call. Only 3 is
    // passed, so $2 is undefined.
    expect(evaluate((: ({ $(1), $1, $(2), undefinedp($2) }) :), 3), ({ 1, 3, 2, 1 }));
    // The surplus 2 is dropped and does not leak into the local variable b.
    expect(evaluate(function(int a) { int b; return ({ a, undefinedp(b) }); }, 1, 2), ({ 1, 1 }));
    expect(evaluate(5, 6, 7), 5);
}

void test_a_destructed_bound_argument_arrives_as_zero() {
    object doomed = build("");
    function f = (: list, doomed :);

    destruct(doomed);
    // The pointer still has its bound argument, but a destructed object must never be handed on,
    // so list() receives 0.
    expect(evaluate(f), ({ 0 }));
}

void test_efun_pointers() {
    object other = build("function f() { return (: file_name :); }");

    // file_name() without an argument means the current object, which here is the pointer's owner
    // and not the caller.
    expect(evaluate(other->f()), file_name(other));
    expect(evaluate((: call_stack :))[0], "<function>");
    expect(evaluate((: set_heart_beat :), 0), 0);
    expect_error((: explode, "a" :), "Too few arguments to efun explode in efun pointer.\n");
    // The message says sizeof because strlen is another name for the same efun.
    expect_error((: evaluate, (: strlen :), "a", "b" :), "Too many arguments to efun sizeof in efun pointer.\n");
    expect_error((: evaluate, (: explode :), "a", 5 :), "Bad argument 2 to explode()\nExpected: string Got: 5.\n");
}

void test_a_pointer_runs_in_its_owner() {
    object other = build("function f() { return (: ({ this_object(), previous_object() }) :); }");
    object caller = previous_object();

    // Inside the pointer the owner is the current object and this test the previous one; the next
    // line checks that the old caller is back afterwards.
    expect(evaluate(other->f()), ({ other, this_object() }));
    expect(previous_object(), caller);
}

void test_pointers_made_by_inherited_code_keep_its_offsets() {
    string first = write_source("int a = 1; int f() { return 0; }");
    string second = write_source("int b = 2; int g() { return 0; }\n" +
                                 "function *made() { return ({ (: b :), (: g :), (: g() :) }); }");
    // In the heir, a comes before b and f before g, so the positions compiled into the second file
    // must be shifted. Unshifted, the first pointer would read a and give 1. Both ways to g reach
    // the heir's own version, which gives 3.
    object heir = build("inherit \"" + first + "\"; inherit \"" + second + "\"; int g() { return 3; }");

    expect(map(heir->made(), (: evaluate :)), ({ 2, 3, 3 }));
}

void test_pointers_that_cannot_be_called() {
    object owner = build("function f() { return (: f :); }");
    string name = file_name(owner);

    orphan = owner->f();
    destruct(owner);
    expect_error(orphan, "Owner (" + name + ") of function pointer is destructed.\n");
    // Until this call the pointer still leads to the destructed owner and its name. Afterwards
    // that link is gone and the message has no name to give, so the order of the two checks
    // matters.
    reclaim_objects();
    expect_error(orphan, "Owner (/(null)) of function pointer is destructed.\n");
    expect_error((: only_declared :), "Undefined lfun pointer called: only_declared\n");
}

void test_callbacks_by_name() {
    // A clone to be destructed in place of the running test.
    object copy = new(file_name());
    mixed number = 5;

    expect(map(({ 1 }), "list"), ({ ({ 1 }) }));
    // After the function's name comes the object to call, here given by file name, and then the
    // extra arguments, which follow the element.
    expect(map(({ 1 }), "list", file_name(), 2), ({ ({ 1, 2 }) }));
    expect(map(({ 1 }), (: list :), 2, 3), ({ ({ 1, 2, 3 }) }));
    expect_contains(error_of((: map(({ 1 }), "list", $(number)) :)), "\nExpected: string or object Got: 5.\n");
    expect_contains(error_of((: map(({ 1 }), "list", "/no/such/file") :)), "Bad argument 3 to ");
    // The first element destructs the clone, so there is nothing left to call for the second.
    expect_error((: map(({ 1, 2 }), "destruct_me", $(copy)) :), "Object destructed during efun callback.\n");
}

void test_code_in_the_upper_half_of_a_program() {
    // The filler makes 5000 assignments ahead of f(), which puts the pointer's code at a high
    // offset that must not be read as negative or cut short.
    object ob = build("int n; void filler() { " + repeat_string(repeat_string("n = 100000, ", 49) + "n = 0;\n", 100) + "}\n" +
                      "function f() { return (: $1 + 1 :); }");

    expect(evaluate(ob->f(), 1), 2);
}

void test_more_than_65535_pointers_into_one_program() {
    object ob = build("function f() { return (: 7 :); }");
    // Five arrays of 15000 make 75000 pointers, more than a 16-bit count can hold. The object
    // travels as the extra argument $2 through both maps.
    mixed *holders = map(allocate(5), (: map(allocate(15000), (: $2->f() :), $2) :), ob);
    // Bound to this test, the pointer stays callable when ob is destructed; it still needs the
    // program's code.
    function kept = bind(holders[0][0], this_object());

    destruct(ob);
    // Drops all the holders at once. If the count of pointers had wrapped, the program would be
    // freed here and the last call would run code that is gone.
    holders = 0;
    expect(evaluate(kept), 7);
}

// The action is the pointer's only holder, and goes with its object.
void test_a_pointer_outlives_its_holder_while_it_runs() {
    object user = build("void take(function f) { enable_commands(); add_action(f, \"go\"); }\n" +
                        "int go() { return command(\"go\"); }");
    // An array is shared by reference, so what the pointer stores in it can be read here after its
    // object is gone.
    mixed *seen = ({ 0 });

    user->take(bind((: destruct(this_object()), $(seen)[0] = check_memory() :), user));
    user->go();
    expect(seen[0], "Performing memory tests ...\n");
}

// replace() belongs to the outer program alone, so it disappears once the replacement has
// happened.
private object replaceable(string inherits) {
    return build(inherits + "void replace(string file) { replace_program(file); }");
}

// The replacement is not done at once, so this asks again every second until replace() is gone.
// Only then does it call the pointer made before, whose code and variable must have survived.
void call_once_replaced(object ob, function f) {
    if (function_exists("replace", ob)) {
        call_out("call_once_replaced", 1, ob, f);
        return;
    }
    expect(evaluate(f), 5);
    release();
}

void test_replace_program_does_not_strand_inherited_code() {
    string refusal = "cannot replace a program with function references.\n";
    string maker = write_source("int value = 5; function f() { return (: value :); }");
    string other = write_source("int a, b; void g() {}");
    // With maker first, its variables keep their places when it becomes the whole program. In
    // moves they come after a and b and would shift, and in loses the code of the pointer would
    // vanish, so both are refused while a pointer exists.
    string maker_first = "inherit \"" + maker + "\"; inherit \"" + other + "\";";
    object moves = replaceable("inherit \"" + other + "\"; inherit \"" + maker + "\";");
    object loses = replaceable(maker_first), stays = replaceable(maker_first);
    function *held = ({ moves->f(), loses->f(), stays->f(), stays->f() });

    expect_error((: $(moves)->replace($(maker)) :), refusal);
    expect_error((: $(loses)->replace($(other)) :), refusal);
    stays->replace(maker);
    // While the replacement is pending, a new pointer is refused, though the two made earlier
    // remain.
    expect_error((: $(stays)->f() :), "cannot bind a functional to an object with a pending replace_program()\n");
    // With its only pointer dropped, moves may now be replaced. One pointer into stays is let go
    // as well, and held[3] is kept for the later call.
    held[0] = held[2] = 0;
    moves->replace(maker);

    hold();
    call_once_replaced(stays, held[3]);
}
