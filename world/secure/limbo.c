// Where players wait while their room is missing. The builder cannot edit it, and so cannot break it.
inherit ROOM;

void create() {
    set_room("Limbo", "Grey mist, and a sound of distant hammering.");
    add_exit("home", START);
}
