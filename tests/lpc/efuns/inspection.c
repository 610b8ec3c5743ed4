// Checks what the driver reports about its own bookkeeping: reference counts, debug_info() text,
// swapped programs and destructed objects. The reports are compared with small objects of known
// content, whose order of building matters where the object list is read. The test of destructed
// objects ends in a later call, so its object is kept in a global.
inherit "/test";

object kept;

void test_refs() {
    int *held = ({ 1 });

    expect(({ refs(allocate(3)), refs(held), refs(5), refs("x") }), ({ 0, 1, -1, -1 }));
}

void test_debug_info() {
    object older = build("int n = 5; string s = \"x\";", "/tmp/older");
    object newest = build("", "/tmp/newest");

    expect_contains(debug_info(0, newest), "O_CLONE           : FALSE\nO_VIRTUAL         : FALSE\n");
    expect_contains(debug_info(0, newest), "next_all    : OBJ(/tmp/older)\nThis object is the head of the object list.\n");
    expect_contains(debug_info(0, older), "Previous object in object list: OBJ(/tmp/newest)\nposition in object list:1\n");
    expect_contains(debug_info(1, older), "Name /tmp/older.c\n");
    expect(debug_info(2, older), "n:   5\ns:   \"x\"\n");
    expect_error((: debug_info(3, this_object()) :), "Bad Argument 1 to debug_info()\n");
}

// The cache of calls by name holds the programs that it knows; these misses push them out.
void empty_call_cache() {
    // allocate() numbers the elements from 0 to 14999, so the names run from missing0 to
    // missing14999; three objects make 45000 different misses.
    string *names = map(allocate(15000, (: $1 :)), (: "missing" + $1 :));

    foreach (object ob in ({ this_object(), master(), find_object("/simul_efun") })) {
        foreach (string name in names) call_other(ob, name);
    }
}

void test_debug_info_loads_a_swapped_program_back() {
    object ob = build("int n = 5; string s = \"x\";");

    // Comes before swap(), because the size of 0 expected next needs a program that nothing keeps
    // in memory.
    empty_call_cache();
    swap(ob);
    expect(program_info(ob)["total size"], 0);
    // Printing the variables needs their names, which the program holds, so this call brings it
    // back and the size rises above 0.
    expect(debug_info(2, ob), "n:   5\ns:   \"x\"\n");
    expect_true(program_info(ob)["total size"] > 0);
}

void check_dangling() {
    expect(filter(destructed_objects(), (: $1[0] == "tmp/dangling" :)), ({ ({ "tmp/dangling", 1 }) }));
    release();
}

void test_destructed_objects_lists_those_still_held() {
    kept = build("", "/tmp/dangling");
    // The global still refers to the object after this, which is the single reference that
    // check_dangling() expects to see listed.
    destruct(kept);
    hold();
    call_out((: call_out("check_dangling", 2) :), 0);
}
