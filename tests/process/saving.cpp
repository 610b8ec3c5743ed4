// Saves that the system cuts short.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>

#include "support/game.h"

namespace {

// The master loads the file that -f names and runs its tests.
constexpr const char* SAVE_A_LARGE_VALUE = R"(
string text;
void test_save() {
    text = repeat_string("x", SIZE);
    debug_message("save_object gave " + save_object("/player") + "\n");
}
)";

// A text that fits the stream's buffer fails only when that is flushed.
TEST(Saving, AFullDiskLeavesTheOldFile) {
    for (const int size : {10, 100'000}) {
        Game game;
        game.write("saver.c", "#define SIZE " + std::to_string(size) + SAVE_A_LARGE_VALUE);
        game.write("player.o", "text \"old\"\n");
        game.fill_the_disk();

        EXPECT_EQ(game.run({"-N", "-f/saver.c"}), 0);
        const std::string log = game.received();
        EXPECT_NE(log.find("Failed to completely save file. Disk could be full.\n"), log.npos);
        EXPECT_NE(log.find("save_object gave 0\n"), log.npos);
        EXPECT_EQ(game.read("player.o"), "text \"old\"\n");
        EXPECT_FALSE(std::filesystem::exists(game.path("player.o.tmp")));
    }
}

TEST(Saving, AFailedSaveKeepsNoDescriptor) {
    Game game;
    game.prepare = [] {
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_NOFILE, &limit);
    };
    game.write("saver.c", R"(
mixed value;
void test_save() {
    for (int i = 0; i < 26; i++) value = ({ value });
    for (int i = 0; i < 100; i++) catch(save_object("/player"));
    value = 7;
    save_object("/player");
}
)");
    EXPECT_EQ(game.run({"-N", "-f/saver.c"}), 0);
    EXPECT_EQ(game.read("player.o"), "#/saver.c\nvalue 7\n");
}

TEST(Saving, AKillAtAnyMomentLeavesAWholeFile) {
    const auto save_of = [](char letter) {
        const std::string text(100'000, letter);
        return "#/saver.c\nfirst \"" + text + "\"\nsecond \"" + text + "\"\n";
    };
    std::minstd_rand moments;
    for (int round = 0; round < 200; ++round) {
        Game game;
        game.write("saver.c", R"(
string first, second;
void test_save() {
    for (int i = 0;; i++) {
        first = second = repeat_string(i % 2 ? "a" : "b", 100000);
        save_object("/player");
        if (i == 0) debug_message("saved once\n");
    }
}
)");
        game.launch({"-N", "-f/saver.c"});
        game.read_until("saved once");
        std::this_thread::sleep_for(std::chrono::microseconds(moments() % 10'000));
        game.signal(SIGKILL);
        ASSERT_EQ(game.wait(), -SIGKILL);

        const std::string saved = game.read("player.o");
        ASSERT_TRUE(saved == save_of('a') || saved == save_of('b')) << saved.size() << " bytes";
    }
}

}  // namespace
