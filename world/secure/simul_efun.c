// Every other file can call these functions as if they were efuns.

// The file that an object was made from: its name without the number that a clone has.
string base_name(object ob) {
    return explode(file_name(ob), "#")[0];
}

// "a ball, a bag and a cat"
string list_of(object *things) {
    string *names = things->short();

    if (sizeof(names) < 2) return implode(names, "");
    return implode(names[0..<2], ", ") + " and " + names[<1];
}

string wrap(string text) {
    return sprintf("%-=78s\n", text);
}
