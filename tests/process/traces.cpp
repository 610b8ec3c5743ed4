// What the debug levels write to standard output.
#include <gmock/gmock.h>

#include "support/game.h"

namespace {

// Both cover() calls name the bottom object, yet top ends up above middle, because a new shadow
// goes on the end of the chain.
TEST(Traces, ADestructedChainOfShadowsGoesFromTheTopDown) {
    Game game;
    for (const char* name : {"bottom", "middle", "top"}) {
        game.write(std::string(name) + ".c", "void cover(object ob) { shadow(ob); }\n");
    }
    game.write("master.c", R"(
        int valid_shadow(object ob) { return 1; }
        void go() {
            object bottom = load_object("/bottom");
            load_object("/middle")->cover(bottom);
            load_object("/top")->cover(bottom);
            set_debug_level("d_flag");
            destruct(bottom);
            shutdown();
        }
        mixed epilog(int flags) { call_out("go", 0); }
    )");
    game.run();
    const std::string output = game.received();
    const size_t top = output.find("d_flag: Deobject_t /top (ref ");
    const size_t middle = output.find("d_flag: Deobject_t /middle (ref ");
    const size_t bottom = output.find("d_flag: Deobject_t /bottom (ref ");
    // This one check is enough for all three. npos is the largest size_t, so once bottom is found,
    // the two comparisons below fail if middle or top is missing.
    ASSERT_NE(bottom, std::string::npos) << output;
    EXPECT_LT(top, middle) << output;
    EXPECT_LT(middle, bottom) << output;
}

}  // namespace
