// The example game in world/, played as its README says.
#include <gmock/gmock.h>

#include <csignal>

#include "support/villager.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class Village : public testing::Test {
protected:
    Game game{SOURCE_DIRECTORY "/world"};
};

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
    EXPECT_THAT(bob.type("get ball"), HasSubstr("Which one? You see a blue ball and a red ball."));
    EXPECT_THAT(bob.type("get cat"), HasSubstr("You can't carry that."));

    ann.edit("garden.c", "1,$s/Beans/Roses/\r\nw");
    EXPECT_THAT(ann.type("reload garden.c"), HasSubstr("/rooms/garden.c is reloaded."));
    bob.read_until("Roses climb");
    EXPECT_THAT(ann.type("go north"), HasSubstr("Roses climb"));

    game.signal(SIGHUP);
    ASSERT_EQ(game.wait(), 0);
    game.start();
    EXPECT_THAT(Villager(game, "bob", "a guess").read_to_end(), HasSubstr("Wrong password."));
    Villager bob_again(game, "bob", "second secret");
    EXPECT_THAT(bob_again.await_prompt(), HasSubstr("The garden\r\nRoses climb"));
    EXPECT_THAT(bob_again.type("look bag"), HasSubstr("You see a red ball."));
    EXPECT_THAT(game.read("accounts/bob.o"), Not(HasSubstr("secret")));
}

TEST_F(Village, TheBuilderSeesCompileErrorsAndCanMendThem) {
    game.start();
    Villager ann(game, "ann", "secret");
    ann.await_prompt();
    ann.edit("square.c", "1s/ROOM/ROOM oops/\r\nw");
    const std::string output = ann.type("reload");
    EXPECT_THAT(output, HasSubstr("/rooms/square.c line 1: syntax error"));
    EXPECT_THAT(output, HasSubstr("Mend it with: edit /rooms/square.c\r\nLimbo"));
    ann.edit("square.c", "1s/ oops//\r\nw");
    EXPECT_THAT(ann.type("go home"), HasSubstr("The village square"));

    ann.type("go up");
    ann.type("ring bell", "a faint answer");
}

TEST_F(Village, NobodyReachesWhatIsNotTheirs) {
    game.start();
    Client stranger(game.port);
    stranger.send_line("../accounts/ann");
    stranger.read_until("A name is up to twelve letters.");

    Villager ann(game, "ann", "secret");
    ann.await_prompt();
    Villager bob(game, "bob", "secret");
    bob.await_prompt();
    EXPECT_THAT(bob.type("edit"), HasSubstr("What?"));
    for (const char* file :
         {"/accounts/bob.o", "/characters/bob.o", "//characters/bob.o", "../characters/bob.o"}) {
        EXPECT_THAT(ann.edit(file, "1,$p"), HasSubstr("No file.")) << file;
    }
    const std::string master = game.read("secure/master.c");
    ann.edit("/secure/master.c", "1d\r\nw");
    EXPECT_EQ(game.read("secure/master.c"), master);
}

}  // namespace
