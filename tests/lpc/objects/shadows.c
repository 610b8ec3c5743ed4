/* Checks shadow(): how shadows stack up, what destruction does to a stack, and which attempts are
   refused. The object that calls shadow() becomes the shadow, so a veil either has the SHADOW
   function compiled in or is made to call it through cover(). */
inherit "/lpc/objects/fixtures/stage";

#define SHADOW "object cover(object ob) { return shadow(ob); }"

object cover(object veil, object victim) {
    return veil->run((: shadow($(victim)) :));
}

void test_chains() {
    object bottom = thing("bottom");
    object middle = build(SHADOW + "string query_name() { return \"middle\"; }");
    object top = build(SHADOW + "string query_name() { return \"top\"; }");

    expect(middle->cover(bottom), bottom);
    /* A newcomer goes on top of the chain, so top asks for bottom but lands on middle, and that is
       what it gets back. */
    expect(top->cover(bottom), middle);
    expect(({ bottom->query_name(), shadow(bottom, 0), query_shadowing(top), query_shadowing(bottom) }),
           ({ "top", middle, middle, 0 }));
    /* Taking out the middle joins its neighbours; destructing the bottom takes the whole chain
       along. */
    destruct(middle);
    expect(({ shadow(bottom, 0), query_shadowing(top) }), ({ top, bottom }));
    destruct(bottom);
    expect(top, 0);
}

void test_shadows_are_destructed_from_the_top() {
    object *chain = map(({ "bottom", "middle", "top" }), (: thing :));

    /* Each member holds one thing, whose move_or_destruct shows when its holder goes. */
    foreach (object ob in chain) thing("in " + ob->query_name(), ob);
    cover(chain[1], chain[0]);
    cover(chain[2], chain[0]);
    destruct(chain[0]);
    expect(events(), ({ "in top.move_or_destruct(0)", "in middle.move_or_destruct(0)",
                        "in bottom.move_or_destruct(0)" }));
}

void test_rules() {
    object victim = build("void call() {}");
    object veil = build(SHADOW);
    object free = build(SHADOW);
    object worn = thing("worn");

    veil->cover(victim);
    build("void wear(object ob) { shadow(ob); }")->wear(worn);
    foreach (mixed *row in ({
        ({ (: $(free)->cover($(free)) :), "shadow: Can't shadow self\n" }),
        ({ (: $(veil)->cover($(free)) :), "shadow: Already shadowing.\n" }),
        ({ (: cover($(worn), $(free)) :), "shadow: Can't shadow when shadowed.\n" }),
        ({ (: cover(thing("held", $(worn)), $(free)) :),
           "shadow: The shadow must not reside inside another object.\n" }),
        ({ (: $(free)->cover(master()) :), "shadow: cannot shadow the master object.\n" }),
        ({ (: $(free)->cover($(veil)) :), "shadow: Can't shadow a shadow.\n" }),
    })) {
        expect_error(row[0], row[1]);
    }
    /* A refusal by the master returns 0 and is no error, unlike the rules above. The same holds if
       the master consents but destructs the object in question. */
    on_apply("valid_shadow", (: 0 :));
    expect(free->cover(victim), 0);
    on_apply("valid_shadow", (: destruct($1) || 1 :));
    expect(free->cover(build("")), 0);
}

void test_no_ring_through_the_master() {
    object one = build(SHADOW);
    object two = build(SHADOW);

    /* Asked whether one may cover two, the master first lets two cover one, and that inner
       question, with $1 == one, is granted at once. The rules must therefore be checked again
       after the answer, or the two would shadow each other. */
    on_apply("valid_shadow", (: $1 == $(one) || $(two)->cover($(one)) :));
    expect_error((: $(one)->cover($(two)) :), "shadow: Can't shadow when shadowed.\n");
}

void test_nomask() {
    string message = "Illegal to shadow 'nomask' function \"level\".\n";
    object victim;

    write_source("nomask int level() { return 1; }", "/tmp/honest");
    write_source("int level() { return 99; }", "/tmp/forged");
    victim = build("inherit \"/tmp/honest\";");
    /* The victim's program is out of memory when its nomask functions are looked up. */
    swap_out(victim);
    expect_error((: build(SHADOW + "int level() { return 99; }")->cover($(victim)) :), message);
    expect_error((: build("inherit \"/tmp/forged\";" + SHADOW)->cover($(victim)) :), message);
    /* The veil inherits level() from the same program as the victim, so it is no forgery and is
       allowed. */
    expect(build("inherit \"/tmp/honest\";" + SHADOW)->cover(victim), victim);
}
