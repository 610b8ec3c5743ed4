// Each line is a sentence, for both parsers. But "+verb RULE" adds a rule, "=word verb" a synonym,
// "-verb" removes rules, and a line that begins with a blank is the next pattern for parse_command().
inherit "/thing";

private string pattern = " 'get' / 'put' %i [in] %p %o";

private object place(object where, string *words...) {
    return new("/thing", words...)->move(where);
}

private void furnish() {
    object room = new("/thing", "room");

    move(room);
    place(room, "red", "ball");
    place(room, "big", "red", "ball");
    place(room, "rock");
    place(room, "black", "cat");
    place(place(room, "glass", "jar"), "coin");
    place(place(room, "chest"), "key");
    place(place(this_object(), "bag"), "blue", "ball");
}

int can_verb_rule() { return 1; }
int do_verb_rule() { return 1; }

private void obey(string line) {
    mixed a, b, c;

    if (sscanf(line, "+%s %s", a, b) == 2) return parse_add_rule(a, b);
    if (sscanf(line, "=%s %s %s", a, b, c) == 3) return parse_add_synonym(a, b, c);
    if (sscanf(line, "=%s %s", a, b) == 2) return parse_add_synonym(a, b);
    if (sscanf(line, "-%s", a)) return parse_remove(a);
    if (line[0] == ' ') {
        pattern = line;
        return;
    }
    catch(parse_sentence(line));
    catch(parse_sentence(line, 0, ({ all_inventory(), environment() }), ([ "it": first_inventory() ])));
    catch(parse_my_rules(this_object(), line, 1));
    parse_command(line, environment(), pattern, a, b, c);
}

void run(string input) {
    create("player");
    furnish();
    parse_add_rule("get", "OBS");
    parse_add_rule("put", "OBS in OBJ");
    parse_add_rule("tell", "LIV STR");
    foreach (string line in explode(input, "\n")) catch(obey(line));
}
