// What happens to an editor's text when the link or the disk fails.
#include <gtest/gtest.h>

#include "support/game.h"

namespace {

constexpr const char* USER_WHO_EDITS = R"(
void logon() {
    master()->on_apply("get_save_file_name", (: "/rescued_" + $1 :));
    receive(ed_start("/draft") + ":");
}
mixed process_input(string line) {
    receive(ed_cmd(line) + ":");
    return 1;
}
void write_prompt() {}
void net_dead() { debug_message("editing afterwards: " + in_edit() + "."); }
)";

std::string type(Client& client, const std::string& line) {
    client.send_line(line);
    return client.read_until(":");
}

TEST(Editor, ALostLinkSavesTheBuffer) {
    Game game;
    game.write("user.c", USER_WHO_EDITS);
    game.write("draft", "old\n");
    game.start();
    Client client(game.port);
    client.read_until(":");
    type(client, "a");
    type(client, "new");
    client.close();

    game.read_until("editing afterwards: 0.");
    EXPECT_EQ(game.read("rescued_draft"), "old\nnew\n");
    EXPECT_EQ(game.read("draft"), "old\n");
}

TEST(Editor, AFullDiskKeepsTheSessionAndItsChanges) {
    Game game;
    game.write("user.c", USER_WHO_EDITS);
    game.write("draft", "a\nb\n");
    std::filesystem::create_symlink("/dev/full", game.path("full"));
    game.start();
    Client client(game.port);
    client.read_until(":");
    type(client, "d");
    type(client, "f /full");

    const std::string failure = "\"/full\" file write error\r\n1 lines 2 bytes\r\n";
    EXPECT_EQ(type(client, "w"), failure + "Failed command.\r\n:");
    EXPECT_EQ(type(client, "x"), failure + "Bad command syntax.\r\n:");
    EXPECT_EQ(type(client, "q"), "File has been changed.\r\n:");
}

}  // namespace
