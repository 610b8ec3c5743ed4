/* Sets up a room whose only exit leads down, with a bell. */
inherit ROOM;

void create() {
    set_room("The bell tower", "From here you can see both ends of the village.");
    add_exit("down", "/rooms/square");
    add_thing("/things/bell");
}
