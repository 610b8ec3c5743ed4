// Anything that can lie in a room.

private static string *words = ({ "thing" });
private static string description;

// The last word is the noun, and the others are adjectives.
static void set_names(string *name_words, string text) {
    words = name_words;
    description = text;
    parse_init();
}

string short() { return "a " + implode(words, " "); }
int is_living() { return 0; }
int is_fixed() { return is_living(); }
int is_container() { return 0; }

string describe(object viewer) {
    return wrap(description + (first_inventory() ? " You see " + list_of(all_inventory()) + "." : ""));
}

// An object can only move itself.
void move(mixed destination) {
    move_object(destination);
}

// present() asks this.
int id(string name) {
    return name == words[<1] || name == implode(words, " ");
}

// The sentence parser asks these.
string the_short() { return "the " + implode(words, " "); }
string *parse_command_id_list() { return words[<1..]; }
string *parse_command_plural_id_list() { return ({ pluralize(words[<1]) }); }
string *parse_command_adjectiv_id_list() { return words[0..<2]; }
int inventory_visible() { return 1; }
int inventory_accessible() { return is_container() || this_object() == this_player(); }
