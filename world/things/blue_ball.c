/* Makes a thing that answers to "ball" and "blue ball". */
inherit THING;

void create() {
    set_names(({ "blue", "ball" }), "It is as good as new.");
}
