/* Sets up the room that START names, between garden and tower. */
inherit ROOM;

void create() {
    set_room("The village square", "Worn cobbles surround a dry fountain.");
    add_exit("north", "/rooms/garden");
    add_exit("up", "/rooms/tower");
    add_thing("/things/red_ball");
    add_thing("/things/bag");
}
