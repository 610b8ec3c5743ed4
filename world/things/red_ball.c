/* Makes a thing that can be carried, as is_fixed() stays 0. */
inherit THING;

void create() {
    set_names(({ "red", "ball" }), "It has been chewed.");
}
