// Included at the top of every file, by the "global include file" setting.

#define THING "/std/thing"
#define ROOM "/std/room"
#define LOGIN "/secure/login"
#define PLAYER "/secure/player"
#define LIMBO "/secure/limbo"
#define START "/rooms/square"
