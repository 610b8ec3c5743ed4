// Something to move, to name in a sentence, and to inherit. The last word is the noun.

private string *words = ({ "red", "ball" });

void create(string *names...) {
    if (sizeof(names)) words = names;
    parse_init();
}

object move(object destination) {
    move_object(destination);
    return this_object();
}

int id(string name) { return name == words[<1]; }
string the_short() { return "the " + implode(words, " "); }
string *parse_command_id_list() { return words[<1..]; }
string *parse_command_plural_id_list() { return ({ pluralize(words[<1]) }); }
string *parse_command_adjectiv_id_list() { return words[0..<2]; }
int is_living() { return id("cat") || id("player"); }
int inventory_visible() { return !id("chest"); }
int inventory_accessible() { return !id("jar"); }
mixed direct_verb_rule() { return id("rock") ? "#Too heavy.\n" : id("cat") ? "It runs off.\n" : 1; }
int indirect_verb_rule() { return !id("ball"); }
