// Checks that a swapped program comes back unchanged, which programs must stay in memory, and how
// the swap file reuses freed space. The numbers are cut out of the driver's status report and
// compared before and after a swap. The last three tests share neighbours and used_size and must
// run in order: the first leaves holes, the second joins them and the third fills them.
inherit "/lpc/timers/fixtures/swapper";

// A number from the verbose status report.
int figure(string title) {
    int number;

    // The number stays 0 if the title is not found in the report.
    sscanf(mud_status(1), "%*s" + title + "%*( *)%d", number);
    return number;
}

int free_chunks() {
    int chunks;

    sscanf(mud_status(1), "%*sFreed bytes:%*s(%d chunks)", chunks);
    return chunks;
}

int swap_file_size() {
    return file_size("/log/" + get_dir("/log/swap.*")[0]);
}

void test_a_program_comes_back_whole() {
    string parent = write_source("int base = 7; int inherited() { return base; }");
    object ob = build("#pragma save_types\n"
                      "inherit \"" + parent + "\";\n"
                      "class pair { int left; string right; }\n"
                      "string kept = \"text\";\n"
                      "mixed all(string key) {\n"
                      "    class pair p = new(class pair, left: inherited(), right: kept);\n"
                      "    switch (key) { case \"p\": return ({ p->left, p->right }); }\n"
                      "    error(\"no key\");\n"
                      "}");
    mixed *described = functions(ob, 1);
    int programs = figure("Progs swapped:");
    int bytes = figure("Total bytes swapped:");
    int size = program_info(ob)["total size"];
    int file_size;

    empty_call_cache();
    swap(ob);
    expect(is_swapped(ob), 1);
    expect(figure("Progs swapped:"), programs + 1);
    expect(figure("Total bytes swapped:"), bytes + size);
    file_size = swap_file_size();

    // Measuring the memory leaves the program on disk, whereas functions() below brings it back
    // and returns the swapped bytes to their old figure. The second swap must not make the file
    // grow.
    expect_true(memory_info(ob) > size);
    expect(is_swapped(ob), 1);
    expect(functions(ob, 1), described);
    expect(figure("Total bytes swapped:"), bytes);
    swap(ob);
    expect(is_swapped(ob), 1);
    expect(swap_file_size(), file_size);

    expect(ob->all("p"), ({ 7, "text" }));
    catch(ob->all("other"));
    // The call to error() stands on the eighth line of the source, so the line numbers have
    // survived the swap too.
    expect(master()->query_last_error()["line"], 8);
}

void test_what_stays_in_memory() {
    mapping staying = ([
        "a clone": build(""), "an heir": build(""), "a call by name": build(""),
        "a pointer": build("function f = (: 1 :);"),
        "a heart beat": build("void create() { set_heart_beat(1); }"),
        "the master": master(), "simulated efuns": find_object("/simul_efun"),
    ]);
    object unused = build("");

    new(file_name(staying["a clone"]));
    build(sprintf("inherit %O;", file_name(staying["an heir"])));
    empty_call_cache();
    // Must follow the emptying of the cache, because the entry that this call leaves there is what
    // holds the program. The unused object has none and can be swapped.
    staying["a call by name"]->anything();
    foreach (string reason, object ob in staying) {
        swap(ob);
        expect(is_swapped(ob), 0, reason);
    }
    swap(unused);
    expect(is_swapped(unused), 1);
}

object *neighbours;
int used_size;
int expected_chunks;

object *swapped_programs(int count) {
    // The index and the count give names such as "/tmp/same_size04" and "/tmp/same_size03", which
    // differ between the two batches but have equal length, so that the records are equal in size.
    object *built = allocate(count, (: build("int a, b, c;", "/tmp/same_size" + $1 + $(count)) :));

    empty_call_cache();
    foreach (object ob in built) swap(ob);
    return built;
}

void drop_neighbour(int which) {
    destruct(neighbours[which]);
    neighbours[which] = 0;
}

void heart_beat() {
    set_heart_beat(0);
    expect(free_chunks(), expected_chunks);
    release();
}

// The records go when the main loop frees the objects, which it does between any two beats.
void expect_chunks_soon(int count) {
    expected_chunks = count;
    hold();
    set_heart_beat(2);
}

void test_freed_records_leave_holes() {
    neighbours = swapped_programs(4);
    used_size = swap_file_size();
    expect(free_chunks(), 0);
    drop_neighbour(0);
    drop_neighbour(2);
    // Each leaves one hole among the line numbers and one among the programs.
    expect_chunks_soon(4);
}

void test_a_hole_between_two_joins_them() {
    // Neighbour 1 lies between the holes of 0 and 2, so the four holes become one among the line
    // numbers and one among the programs.
    drop_neighbour(1);
    expect_chunks_soon(2);
}

void test_holes_are_used_again() {
    swapped_programs(3);
    // Three programs of the same size fill the room of the three dropped ones exactly. The fourth
    // neighbour must still be readable, which shows that its record was not overwritten.
    expect(swap_file_size(), used_size);
    expect(figure("Freed bytes:"), 0);
    expect(variables(neighbours[3]), ({ "a", "b", "c" }));
}
