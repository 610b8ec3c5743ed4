// What the command line and the configuration file give to every compile.
#include <gtest/gtest.h>

#include "support/game.h"

namespace {

TEST(Preprocessor, FlagsAndThePortBecomeMacros) {
    Game game;
    game.write("shown.c", R"(
void test_show() {
    debug_message(sprintf("[%d %d %s %d]", EMPTY TWICE, SUM, __ARCH__, __PORT__));
}
)");
    EXPECT_EQ(game.run({"-N", "-DEMPTY", "-DTWICE=1", "-DTWICE=2", "-DSUM=2==2",
                        "-D__ARCH__=\"other\"", "-f/shown.c"}),
              0);
    const std::string expected = "[1 1 other " + std::to_string(game.port) + "]";
    EXPECT_NE(game.received().find(expected), std::string::npos) << game.received();
}

TEST(Preprocessor, BadIncludeSettingsStopTheStart) {
    const struct {
        const char* key;
        const char* value;
        const char* message;
    } rows[] = {
        {"include directories", "/include:/a/../..",
         "'include dirs' must give paths without any '..'\n"},
        {"global include file", "<none.h>", "Cannot #include none.h\n"},
    };
    for (const auto& row : rows) {
        Game game;
        game.settings[row.key] = row.value;
        EXPECT_EQ(game.run(), 255);
        EXPECT_NE(game.received().find(row.message), std::string::npos) << game.received();
    }
}

}  // namespace
