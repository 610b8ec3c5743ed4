// A character in the game, and its commands.
inherit THING;
inherit "/secure/builder";

// What is saved: where the character is, and for each thing carried its file and its contents.
private string location = START;
private mixed *carried = ({});

private static string name;

string short() { return capitalize(name); }
string the_short() { return short(); }
string save_file() { return "/characters/" + name + ".o"; }
int is_living() { return 1; }

// What is told to an object arrives here, and receive() sends it down the connection.
void catch_tell(string text) {
    receive(text);
}

// Saving

private mixed *list_contents(object holder) {
    return map(all_inventory(holder), (: ({ base_name($1), list_contents($1) }) :));
}

// A thing whose file no longer loads is left out.
private void make_contents(object holder, mixed *contents) {
    object thing;

    foreach (mixed *entry in contents) {
        if (catch(thing = new(entry[0])) || !thing) continue;
        thing->move(holder);
        make_contents(thing, entry[1]);
    }
}

// Called at every change, since a driver that is stopped by a signal gives no warning.
void save() {
    carried = list_contents(this_object());
    if (!save_object(save_file())) receive("Your character could not be saved!\n");
}

// Coming and going

void arrive(object room) {
    move(room);
    location = file_name(room);
    save();
    receive(room->describe(this_object()));
    tell_room(room, short() + " arrives.\n", this_object());
}

void leave(string farewell) {
    receive(farewell);
    if (environment()) tell_room(environment(), short() + " leaves the game.\n", this_object());
    destruct(this_object());
}

// The driver calls these two: when the link has dropped, and when the room is being destructed.

static void net_dead() {
    leave("");
}

static void move_or_destruct(object outside) {
    move(LIMBO);
}

// Actions. Each gets what was typed after its verb, and returns 0 to pass the line on.

static int do_look(string what) {
    object thing = what && (present(what, this_object()) || present(what, environment()));

    if (what && !thing) return notify_fail("You see no " + what + " here.\n"), 0;
    write((thing || environment())->describe(this_object()));
    return 1;
}

static int do_go(string direction) {
    string file = environment()->exit_to(direction);
    object room;

    if (!file) return notify_fail("You can't go that way.\n"), 0;
    // A room that the builder has broken does not load. The builder is shown why.
    if (catch(room = load_object(file)) || !room) {
        return notify_fail("The way " + direction + " is closed for rebuilding.\n"), 0;
    }
    say(short() + " goes " + direction + ".\n");
    arrive(room);
    return 1;
}

static int do_say(string words) {
    if (!words) return notify_fail("Say what?\n"), 0;
    // Control characters would be commands to the other players' terminals.
    words = filter(words, (: $1 < -1 || $1 >= ' ' && $1 != 127 :));
    write("You say: " + words + "\n");
    say(short() + " says: " + words + "\n");
    return 1;
}

static int do_who() {
    write("In the game: " + list_of(filter(users(), (: living :))) + ".\n");
    return 1;
}

static int do_inventory() {
    write(wrap("You carry " + (first_inventory() ? list_of(all_inventory()) : "nothing") + "."));
    return 1;
}

static int do_help() {
    write("look [THING], go DIRECTION, say WORDS, who, inventory, quit\n"
          "get THING, drop THING, put THING in THING\n");
    if (is_builder()) write("edit [FILE], reload [FILE]; without a file, this room\n");
    return 1;
}

static int do_quit() {
    leave("Goodbye.\n");
    return 1;
}

// Whatever no other action takes goes to the sentence parser.
static int do_sentence(string rest) {
    mixed result = parse_sentence(query_verb() + (rest ? " " + rest : ""));

    if (stringp(result)) notify_fail(result);
    return result == 1;
}

void enter(string character, int may_build) {
    object room;

    if (base_name(previous_object()) != LOGIN) return;
    name = character;
    set_names(({ name }), "A fellow villager.");
    restore_object(save_file());
    make_contents(this_object(), carried);

    enable_commands();
    set_living_name(name);
    // The newest action is tried first, so the one that takes any verb is added before the others.
    add_action("do_sentence", "", 1);
    foreach (string verb in ({ "look", "go", "say", "who", "inventory", "help", "quit" })) {
        add_action("do_" + verb, verb);
    }
    if (may_build) become_builder();

    catch(room = load_object(location));
    arrive(room || load_object(LIMBO));
}
