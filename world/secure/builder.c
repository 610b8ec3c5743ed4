// The builder's two commands. A player inherits them.
#include <input.h>

#define NOT_EDITING -1
#define AT_THE_PROMPT 0

private static int builder;

nomask int is_builder() {
    return builder;
}

private string file_or_here(string typed) {
    if (!typed) return file_name(environment()) + ".c";
    return typed[0] == '/' ? typed : master()->make_path_absolute(typed);
}

// The editor only turns lines into output. Fetching the next line is up to us.
private void show_and_go_on(string output) {
    receive(output);
    if (query_ed_mode() == NOT_EDITING) return;
    if (query_ed_mode() == AT_THE_PROMPT) receive(":");
    input_to((: show_and_go_on(ed_cmd($1)) :), I_NO_ESCAPE);
}

static int do_edit(string typed) {
    write("Editing " + file_or_here(typed) + ". Type h for help, x to save and leave.\n");
    show_and_go_on(ed_start(file_or_here(typed)));
    return 1;
}

// A file is compiled again when its object has been destructed. Those who were inside it wait in limbo,
// and stay there if the new text has errors.
static int do_reload(string typed) {
    string file = file_or_here(typed);
    object ob = find_object(file);
    object *inside = ob ? filter(all_inventory(ob), (: userp :)) : ({});

    if (!regexp(file, "^/(rooms|things)/")) return notify_fail("Only rooms and things.\n"), 0;
    if (ob) destruct(ob);
    if (catch(ob = load_object(file)) || !ob) {
        write(file + " did not load. Mend it with: edit " + file + "\n");
        ob = load_object(LIMBO);
    } else {
        write(file + " is reloaded.\n");
    }
    inside->arrive(ob);
    return 1;
}

static void become_builder() {
    builder = 1;
    add_action("do_edit", "edit");
    add_action("do_reload", "reload");
    receive("You are the builder.\n");
}
