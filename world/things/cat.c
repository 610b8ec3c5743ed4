// A creature that acts by itself, on its heart beat.
inherit THING;

void create() {
    set_names(({ "grey", "cat" }), "It does not look back.");
    if (clonep()) set_heart_beat(20);
}

int is_living() { return 1; }

static void heart_beat() {
    string *habits = ({ "yawns", "washes a paw", "stares at something behind you" });

    tell_room(environment(), "The cat " + habits[random(sizeof(habits))] + ".\n");
}
