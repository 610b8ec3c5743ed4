// The example game in world/, played as its README says.
#include <gmock/gmock.h>

#include <csignal>

#include "support/villager.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Each test gets a fixture of its own and so a fresh copy of the world, in which nobody has an
// account yet.
class Village : public testing::Test {
protected:
    Game game{SOURCE_DIRECTORY "/world"};
};

// The steps build on each other: where Bob goes and what he carries before the restart is what he
// must find after it. Ann comes first and so becomes the builder.
TEST_F(Village, TwoPlayersTalkCarryBuildAndComeBackAfterARestart) {
    game.start();
    Villager ann(game, "Ann", "first secret");
    EXPECT_THAT(ann.await_prompt(), HasSubstr("You are the builder.\r\nThe village square\r\n"));
    Villager bob(game, "bob", "second secret");
    EXPECT_THAT(bob.await_prompt(), HasSubstr("You see Ann, a canvas bag and a red ball."));

    bob.type("say Hello");
    ann.read_until("Bob says: Hello\r\n");
    EXPECT_THAT(bob.type("who"), HasSubstr("Ann and Bob"));

    bob.type("get the red ball");
    bob.type("take bag");
    EXPECT_THAT(bob.type("put ball in my bag"),
                HasSubstr("You put the red ball in the canvas bag."));
    EXPECT_THAT(bob.type("put bag in bag"), HasSubstr("It will not go inside itself."));
    bob.type("go north");
    // The red ball is in the bag that Bob brought along, and the blue one belongs to the garden.
    // The name therefore matches two things, one of them inside another.
    EXPECT_THAT(bob.type("get ball"), HasSubstr("Which one? You see a blue ball and a red ball."));
    EXPECT_THAT(bob.type("get cat"), HasSubstr("You can't carry that."));

    // The editor commands replace the word on all lines and write the file. Bob stands in the
    // garden meanwhile, so he must be shown the new room without typing anything.
    ann.edit("garden.c", "1,$s/Beans/Roses/\r\nw");
    EXPECT_THAT(ann.type("reload garden.c"), HasSubstr("/rooms/garden.c is reloaded."));
    bob.read_until("Roses climb");
    EXPECT_THAT(ann.type("go north"), HasSubstr("Roses climb"));

    game.signal(SIGHUP);
    ASSERT_EQ(game.wait(), 0);
    // The same Game starts again on the same scratch folder, so accounts and characters written by
    // the first run are there for the second.
    game.start();
    // read_to_end() returns only when the driver hangs up, so this also checks that a wrong
    // password ends the connection.
    EXPECT_THAT(Villager(game, "bob", "a guess").read_to_end(), HasSubstr("Wrong password."));
    Villager bob_again(game, "bob", "second secret");
    EXPECT_THAT(bob_again.await_prompt(), HasSubstr("The garden\r\nRoses climb"));
    EXPECT_THAT(bob_again.type("look bag"), HasSubstr("You see a red ball."));
    // Bob's password is "second secret", so finding "secret" would mean that it is stored as
    // typed.
    EXPECT_THAT(game.read("accounts/bob.o"), Not(HasSubstr("secret")));
}

TEST_F(Village, TheBuilderSeesCompileErrorsAndCanMendThem) {
    game.start();
    Villager ann(game, "ann", "secret");
    ann.await_prompt();
    // This puts a stray word into the first line, which the error message must then name. The same
    // edit backwards mends it below.
    ann.edit("square.c", "1s/ROOM/ROOM oops/\r\nw");
    const std::string output = ann.type("reload");
    EXPECT_THAT(output, HasSubstr("/rooms/square.c line 1: syntax error"));
    EXPECT_THAT(output, HasSubstr("Mend it with: edit /rooms/square.c\r\nLimbo"));
    // Bob arrives while the square does not compile, so he has to start in Limbo. He is told that
    // the way is closed, but not the compiler's message.
    Villager bob(game, "bob", "secret");
    EXPECT_THAT(bob.await_prompt(), HasSubstr("Limbo"));
    const std::string refused = bob.type("go home");
    EXPECT_THAT(refused, HasSubstr("The way home is closed for rebuilding."));
    EXPECT_THAT(refused, Not(HasSubstr("syntax error")));
    ann.edit("square.c", "1s/ oops//\r\nw");
    EXPECT_THAT(ann.type("go home"), HasSubstr("The village square"));
    EXPECT_THAT(bob.type("go home"), HasSubstr("The village square"));

    ann.type("go up");
    ann.type("ring bell", "a faint answer");

    // A run-time error: the builder is shown where, and another player only that it happened.
    ann.edit("/things/bell.c",
             "/^static int do_ring/a\r\n    error(\"The bell is cracked.\\n\");\r\n.\r\nw");
    ann.type("reload /things/bell.c");
    ann.type("reload");
    // After an error there is no prompt.
    EXPECT_THAT(ann.type("ring bell", "cracked.\r\n"),
                HasSubstr("/things/bell.c line 16: The bell is cracked.\r\n"));
    bob.type("go up");
    // The wait is for the end of the message, since no prompt follows an error.
    const std::string told = bob.type("ring bell", "log.\r\n");
    EXPECT_THAT(told, HasSubstr("Something went wrong. The builder can read why in the log.\r\n"));
    EXPECT_THAT(told, Not(HasSubstr("cracked")));
}

TEST_F(Village, NobodyReachesWhatIsNotTheirs) {
    game.start();
    // A plain Client is used because the name is to be refused, so the login cannot be completed.
    Client stranger(game.port);
    stranger.send_line("../accounts/ann");
    stranger.read_until("A name is up to twelve letters.");

    Villager ann(game, "ann", "secret");
    ann.await_prompt();
    Villager bob(game, "bob", "secret");
    bob.await_prompt();
    EXPECT_THAT(bob.type("edit"), HasSubstr("What?"));
    // The last three are spellings of the same file, with a doubled slash and with a step upwards.
    // Even the builder gets the same answer for them as for a file that does not exist.
    for (const char* file :
         {"/accounts/bob.o", "/characters/bob.o", "//characters/bob.o", "../characters/bob.o"}) {
        EXPECT_THAT(ann.edit(file, "1,$p"), HasSubstr("No file.")) << file;
    }
    const std::string master = game.read("secure/master.c");
    // If the edit got through, the first line would be gone, so comparing the whole file before
    // and after is enough.
    ann.edit("/secure/master.c", "1d\r\nw");
    EXPECT_EQ(game.read("secure/master.c"), master);
}

}  // namespace
