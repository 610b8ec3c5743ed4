// A place, with exits to others.

private string title;
private string description;
private mapping exits = ([]);

static void set_room(string new_title, string new_description) {
    title = new_title;
    description = new_description;
}

// The other room is not loaded until someone walks there.
static void add_exit(string direction, string file) {
    exits[direction] = file;
}

static void add_thing(string file) {
    new(file)->move(this_object());
}

string exit_to(string direction) {
    return exits[direction];
}

string describe(object viewer) {
    object *others = all_inventory() - ({ viewer });

    return title + "\n" + wrap(description) +
           "Exits: " + implode(sort_array(keys(exits), 1), ", ") + ".\n" +
           (sizeof(others) ? wrap("You see " + list_of(others[0..19]) + ".") : "");
}
