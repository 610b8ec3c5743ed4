// A thing with a verb of its own, and a call-out.
inherit THING;

void create() {
    set_names(({ "brass", "bell" }), "You could ring it.");
}

int is_fixed() { return 1; }

// The driver calls this for each living that comes near.
static void init() {
    add_action("do_ring", "ring");
}

static int do_ring() {
    tell_room(environment(), "Dong!\n");
    if (find_call_out("echo") < 0) call_out("echo", 2);
    return 1;
}

static void echo() {
    tell_room(environment(), "From the hills comes a faint answer: dong.\n");
}
