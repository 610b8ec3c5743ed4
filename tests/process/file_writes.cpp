// Writes that the disk refuses, and copies onto the file itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game.h"

namespace {

// Runs a short LPC program in the driver and reads in its debug log what the file efuns returned
// or raised. The first test aims them at a link to /dev/full, where writes fail for want of space;
// the second copies between a file and a link to it. The driver exits with 0 in both, so the
// status alone does not show a refusal.
TEST(FileWrites, AFullDiskIsNoSuccess) {
    Game game;
    game.write("writer.c", R"(
void test_writes() {
    debug_message(sprintf("write_file %d\n", write_file("/full", "text")));
    debug_message(sprintf("write_bytes %d\n", write_bytes("/full", 0, "text")));
    debug_message(sprintf("cp %d\n", cp("/source", "/full")));
}
)");
    game.write("source", "text");
    std::filesystem::create_symlink("/dev/full", game.path("full"));

    EXPECT_EQ(game.run({"-N", "-f/writer.c"}), 0);
    const std::string log = game.read("log/debug.log");
    for (const char* line : {"write_file 0\n", "write_bytes 0\n", "cp -3\n"}) {
        EXPECT_NE(log.find(line), log.npos) << line;
    }
}

// A link is the file that it leads to: a copy onto it would empty both.
TEST(FileWrites, ACopyOntoALinkToTheSourceIsRefused) {
    Game game;
    game.write("copier.c", R"(
void test_copy() {
    debug_message("cp: " + catch(cp("/source", "/link")));
    debug_message("reverse: " + catch(cp("/link", "/source")));
}
)");
    game.write("source", "text");
    std::filesystem::create_symlink("source", game.path("link"));

    EXPECT_EQ(game.run({"-N", "-f/copier.c"}), 0);
    const std::string log = game.read("log/debug.log");
    EXPECT_NE(log.find("cp: *`/source' and `/link' are the same file"), log.npos) << log;
    EXPECT_NE(log.find("reverse: *`/link' and `/source' are the same file"), log.npos) << log;
    // The text survives only if the refusal comes before the destination is emptied for writing.
    EXPECT_EQ(game.read("source"), "text");
}

}  // namespace
