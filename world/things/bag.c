/* Makes a thing that can be carried and can hold others. */
inherit THING;

void create() {
    set_names(({ "canvas", "bag" }), "There is room in it for a ball or two.");
}

int is_container() { return 1; }
