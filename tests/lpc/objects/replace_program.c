/* Checks replace_program(): which requests are refused, and what an object keeps when its program
   shrinks to an inherited one. A request stays pending at first, so the second half of a test sits
   in a function of its own, which next_cycle() calls with the objects it needs. create() writes
   the parents, whose numbered variables show whether the right values survive. */
inherit "/lpc/objects/fixtures/stage";

#define REPLACE "void become(string file) { replace_program(file); }"
#define REFERENCES "cannot replace a program with function references.\n"

void create() {
    write_source("int a1 = 1, a2 = 2; int *a() { return ({ a1, a2 }); } function peek_a() { return (: a1 :); }",
                 "/tmp/a");
    write_source("int b1 = 3, b2 = 4; int *b() { return ({ b1, b2 }); } function peek_b() { return (: b1 :); }",
                 "/tmp/b");
    write_source("inherit \"/tmp/a\"; inherit \"/tmp/b\";", "/tmp/both");
}

object heir() {
    /* Both /tmp/a and /tmp/b are inherited only through /tmp/both, so a replacement has to find
       them two levels down. */
    return build("inherit \"/tmp/both\"; mixed own = ({ \"dropped\" });" + REPLACE +
                 "function pointer() { return (: become :); } void cover(object ob) { shadow(ob); }");
}

void test_refusals() {
    object ob = heir();
    function held;

    expect_error((: $(ob)->become("/tmp/other") :), "program to replace the current with has to be inherited\n");
    held = ob->pointer();
    expect_error((: $(ob)->become("/tmp/a") :), REFERENCES);
    /* This lets go of the pointer from the heir's own code, so the refusals below are due to the
       one made in /tmp/b alone. */
    held = ob->peek_b();
    expect_error((: $(ob)->become("/tmp/a") :), REFERENCES);
    expect_error((: $(ob)->become("/tmp/b") :), REFERENCES);
    held = 0;
    ob->become("/tmp/b");
    expect_error((: $(ob)->pointer() :), "cannot bind an lfun fp to an object with a pending replace_program()\n");
}

void test_replacement() {
    object first = heir(), second = heir(), veil = heir(), doomed = heir();
    /* Unlike peek_b() above, this pointer does not prevent the replacement by its own program, and
       it must still yield a1 afterwards. */
    function peek = first->peek_a();

    first->become("tmp/a.c");
    second->become("/tmp/a");
    /* The later request wins, so second ends up as /tmp/b. */
    second->become("/tmp/b");
    veil->become("/tmp/a");
    /* A shadow put on while the request is pending is gone after the replacement. */
    veil->cover(thing("victim"));
    doomed->become("/tmp/b");
    destruct(doomed);
    /* Until the cycle is over, the old program still answers. */
    expect(first->b(), ({ 3, 4 }));
    next_cycle("check_replacement", first, second, veil, peek);
}

void check_replacement(object first, object second, object veil, function peek) {
    expect(({ first->a(), first->b(), evaluate(peek) }), ({ ({ 1, 2 }), 0, 1 }));
    expect(({ second->a(), second->b(), evaluate(second->peek_b()) }), ({ 0, ({ 3, 4 }), 3 }));
    expect(query_replaced_program(second), "/tmp/b.c");
    expect(query_shadowing(veil), 0);
}

void test_a_swapped_object_is_replaced() {
    object parent = build("int x = 5; int x() { return x; }", "/tmp/lone");
    object ob = build("inherit \"/tmp/lone\"; int x() { return 0; }" + REPLACE);

    ob->become("/tmp/lone");
    swap_out(ob);
    /* The list is empty within the same cycle, so swapping has already carried out the
       replacement. */
    expect(inherit_list(ob), ({}));
    /* The object must be able to live on, and be swapped once more, without the blueprint of its
       new program. */
    destruct(parent);
    next_cycle("swap_again", ob);
}

void swap_again(object ob) {
    swap_out(ob);
    expect(ob->x(), 5);
}
