// A driver whose address space runs out.
#include <gmock/gmock.h>
#include <sys/resource.h>

#include "support/game.h"

namespace {

using testing::HasSubstr;

class OutOfMemory : public testing::Test {
protected:
    void SetUp() override {
#ifdef VARLO_SANITIZE
        GTEST_SKIP() << "The sanitizer does not start under a limit on the address space.";
#endif
        game.prepare = [] {
            const rlimit limit{100 << 20, 100 << 20};
            setrlimit(RLIMIT_AS, &limit);
        };
    }

    Game game;
};

TEST_F(OutOfMemory, TheReserveBuysTimeForASlowShutdown) {
    game.settings["reserved size"] = "60000000";
    game.write("master.c", R"(
        mixed *hoard;
        void create() { hoard = allocate(200, (: allocate_buffer(200000) :)); }
        int slow_shutdown(int minutes) { debug_message("Down in " + minutes + "\n"); shutdown(7); }
    )");
    EXPECT_EQ(game.run(), 7);
    EXPECT_THAT(game.received(), HasSubstr("Temporary out of MEMORY. Freeing reserve.\n"));
    EXPECT_THAT(game.received(), HasSubstr("Down in 6\n"));
}

TEST_F(OutOfMemory, WithoutAReserveTheDriverExitsWithATrace) {
    game.write("simul_efun.c",
               "void create() { mixed a; while (1) a = ({ a, allocate_buffer(200000) }); }");
    EXPECT_EQ(game.run(), 2);
    EXPECT_THAT(game.received(), testing::ContainsRegex("Totally out of MEMORY.\n.*create"));
}

}  // namespace
