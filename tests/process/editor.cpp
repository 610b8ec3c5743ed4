// What happens to an editor's text when the link or the disk fails, and what the indenter
// makes of real code.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/game.h"

namespace {

// Tests the line editor through a real connection: the tests write a user object in LPC, start the
// game and send lines as a player would. The user object passes each line to the editor and ends
// its answer with a colon. That colon tells a test that the answer is complete, so the text before
// it must not contain another.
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
    // No lone full stop follows, so the link is lost while ed is still taking text in.
    type(client, "new");
    client.close();

    // The message comes from net_dead, and its 0 says that the session had ended by then. Waiting
    // for it keeps the test from reading the files before the driver has noticed the closed link.
    game.read_until("editing afterwards: 0.");
    EXPECT_EQ(game.read("rescued_draft"), "old\nnew\n");
    EXPECT_EQ(game.read("draft"), "old\n");
}

TEST(Editor, AFullDiskKeepsTheSessionAndItsChanges) {
    Game game;
    game.write("user.c", USER_WHO_EDITS);
    game.write("draft", "a\nb\n");
    game.fill_the_disk();
    game.start();
    Client client(game.port);
    client.read_until(":");
    type(client, "d");
    type(client, "f /full");

    // One of the two lines was deleted, which leaves a letter and a newline: 1 line, 2 bytes.
    const std::string failure = "\"/full\" file write error\r\n1 lines 2 bytes\r\n";
    EXPECT_EQ(type(client, "w"), failure + "Failed command.\r\n:");
    EXPECT_EQ(type(client, "x"), failure + "Bad command syntax.\r\n:");
    // That ed still answers shows that the failed x did not close the session, and its refusal
    // that the change still counts as unsaved.
    EXPECT_EQ(type(client, "q"), "File has been changed.\r\n:");
}

constexpr const char* USER_WHO_INDENTS = R"(
void logon() { receive(":"); }
// The line names a file of the folder, which is indented into another.
mixed process_input(string name) {
    string printed = ed_start("/code/" + name);
    printed += ed_cmd("I") + ed_cmd("w /indented/" + name) + ed_cmd("Q");
    receive(printed + ":");
    return 1;
}
void write_prompt() {}
)";

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The lines, each without its leading blanks and tabs.
std::vector<std::string> flush_left(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A line of blanks alone gives npos, which min turns into the line's length, so that "   "
        // becomes "" where substr(npos) would throw. For "\t x" the position is 2 and "x" is left.
        lines.push_back(line.substr(std::min(line.find_first_not_of(" \t"), line.size())));
    }
    return lines;
}

TEST(Editor, TheIndenterChangesOnlyTheLeadingWhiteSpaceOfOrdinaryCode) {
    Game game;
    game.write("user.c", USER_WHO_INDENTS);
    std::filesystem::create_directories(game.path("indented"));
    std::vector<std::filesystem::path> sources;
    for (const char* folder : {"world", "tests/lpc", "tests/mudlib"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(SOURCE_DIRECTORY) / folder)) {
            if (entry.path().extension() == ".c") sources.push_back(entry.path());
        }
    }
    // With no sources found, the loops below would check nothing and still pass.
    ASSERT_GT(sources.size(), 100u);
    for (size_t i = 0; i < sources.size(); ++i) {
        // Numbers serve as names because sources in different folders may share a file name.
        game.write("code/" + std::to_string(i), contents(sources[i]));
    }
    game.start();
    Client client(game.port);
    client.read_until(":");

    for (size_t i = 0; i < sources.size(); ++i) {
        const std::string name = std::to_string(i);
        const std::string printed = type(client, name);
        EXPECT_NE(printed.find("Indentation complete.\r\n"), std::string::npos)
            << sources[i] << ": " << printed;
        EXPECT_EQ(flush_left(game.read("indented/" + name)), flush_left(contents(sources[i])))
            << sources[i];
    }
}

}  // namespace
