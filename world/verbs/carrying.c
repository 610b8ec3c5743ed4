// get, drop and put. The parser finds the objects that a sentence could mean, and calls functions named
// after the rule: can_ for the sentence, direct_ and indirect_ for each candidate, and do_ for the best.
// A check answers 1 for yes, or "#" and the reason for no.

void create() {
    parse_init();
    parse_add_rule("get", "OBJ");
    parse_add_rule("drop", "OBJ");
    parse_add_rule("put", "OBJ in OBJ");
    parse_add_synonym("take", "get");
}

private void carry(object thing, object destination, string verb, string where) {
    string rest = " " + thing->the_short() + where + ".\n";

    thing->move(destination);
    this_player()->save();
    write("You " + verb + rest);
    say(this_player()->short() + " " + verb + "s" + rest);
}

private mixed is_carried(object thing) {
    return environment(thing) == this_player() || "#You are not holding that.\n";
}

int can_get_obj() { return 1; }

mixed direct_get_obj(object thing) {
    if (thing->is_fixed()) return "#You can't carry that.\n";
    return environment(thing) != this_player() || "#You have that already.\n";
}

void do_get_obj(object thing) {
    carry(thing, this_player(), "get", "");
}

int can_drop_obj() { return 1; }

mixed direct_drop_obj(object thing) {
    return is_carried(thing);
}

void do_drop_obj(object thing) {
    carry(thing, environment(this_player()), "drop", "");
}

int can_put_obj_in_obj() { return 1; }

mixed direct_put_obj_in_obj(object thing) {
    return is_carried(thing);
}

mixed indirect_put_obj_in_obj(object thing, object container) {
    if (!container->is_container()) return "#Nothing goes in that.\n";
    if (thing && member_array(container, deep_inventory(thing) + ({ thing })) >= 0) {
        return "#It will not go inside itself.\n";
    }
    return 1;
}

void do_put_obj_in_obj(object thing, object container) {
    carry(thing, container, "put", " in " + container->the_short());
}
