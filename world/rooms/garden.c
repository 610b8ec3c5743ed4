/* Sets up a room beside the square, with a ball and a cat. */
inherit ROOM;

void create() {
    set_room("The garden", "Beans climb over everything that stands still.");
    add_exit("south", "/rooms/square");
    add_thing("/things/blue_ball");
    add_thing("/things/cat");
}
