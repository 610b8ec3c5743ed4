// What keeps a value alive while an instruction works on it, and when a destructed object is let go.
// setting: maximum mapping size : 50
inherit "/test";

class node {
    mixed value;
    mixed next;
}

// Has one member more than node, so third lies beyond the end of a node.
class wide {
    int first;
    int second;
    int third;
}

mixed shared;
class node held;

private class node fresh() {
    // random(1) is 0, so the string is "a0", but it is made at run time and is not a constant of
    // the program.
    return new(class node, value: ({ "a" + random(1), "b" }), next: ([]));
}

// Nothing but itself holds it.
private class node ring() {
    class node link = new(class node);

    // The array holds the instance that holds the array, so clearing next drops its last holder.
    link->next = ({ link });
    return link;
}

private int third_of(mixed instance) {
    // The wrong kind gets past the cast, and the error comes from reading the member.
    return ((class wide)instance)->third;
}

void test_a_temporary_container_outlives_the_assignment_into_it() {
    // Nothing but the running instruction holds what fresh() returns, so it must not be freed
    // before the value is stored and read back.
    expect(fresh()->value = "new", "new");
    expect(fresh()->value += ({ "c" }), ({ "a0", "b", "c" }));
    expect(fresh()->value[0][1]++, '0');
    expect(fresh()->value[0..0] = ({}), ({}));
    expect((fresh()->next = ({ 1, 2 }))[1] += 5, 7);
    // Storing 0 releases the array, and with it the instance being written to, in the middle of
    // the assignment.
    expect(ring()->next = 0, 0);
    expect(ring()->next &= ({}), ({}));
    expect_error((: fresh()->value[9] = 1 :), "Array index out of bounds\n");
}

void test_an_assignment_keeps_no_reference_to_the_container() {
    int before;

    held = fresh();
    // Taken before any assignment, so that a reference left behind by one would raise the later
    // counts.
    before = refs(held);
    held->value = 1;
    expect(refs(held), before);
    held->value++;
    expect(refs(held), before);
    catch(held->value += "a");
    // The addition to a number failed half way, and still had to give back its reference.
    expect(refs(held), before);
}

void test_members() {
    // A member that was not set is a plain 0, not an undefined one.
    expect(undefinedp(new(class node)->value), 0);
    expect_error((: third_of, ({ 1, 2, 3 }) :), "Tried to take a member of something that isn't a class.\n");
    // A node has two members, so the third does not exist.
    expect_error((: third_of, fresh() :), "Class has no corresponding member.\n");
}

void test_a_full_mapping_takes_no_new_key() {
    mapping full = ([]);

    for (int i = 0; i < 50; i++) full[i] = i;
    // The mapping is at its limit of 50, but changing an existing key adds nothing.
    full[7] = "changed";
    expect(catch(full[50] = 1), "*Mapping exceeded maximum allowed size of 50.\n");
    // The refused key left size and contents as they were.
    expect(({ sizeof(full), full[7] }), ({ 50, "changed" }));
}

void test_a_destructed_object_reads_as_undefined_wherever_it_is() {
    object doomed = build("");
    mixed *row = ({ doomed });
    mapping table = ([ 1: doomed ]);
    class node instance = new(class node, value: doomed);
    mixed *read;

    shared = doomed;
    // The first element is read while the object is still alive, and the second destructs it. The
    // first must read as undefined as well, just like those taken from variables, elements and
    // members.
    read = ({ doomed, (destruct(doomed), doomed), shared, row[0], row[<1], table[1], instance->value });
    expect(map(read, (: undefinedp($1) :)), allocate(7, 1));
}

void test_unmatched_variables_keep_their_values() {
    string word = "old", text = "xy";
    int number = 5;

    // Nothing follows the semicolon, so the first %d fails and matching stops at 1, leaving number
    // and text[0] untouched.
    expect(sscanf("new;", "%s;%d %d", word, number, text[0]), 1);
    expect(({ word, number, text }), ({ "new", 5, "xy" }));
}
