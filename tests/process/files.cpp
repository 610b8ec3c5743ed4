// Writes that the disk refuses, copies onto the file itself, and moves to another file system.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/game.h"

namespace {

TEST(Files, AFullDiskIsNoSuccess) {
    Game game;
    game.write("writer.c", R"(
void test_writes() {
    debug_message(sprintf("write_file %d\n", write_file("/full", "text")));
    debug_message(sprintf("write_bytes %d\n", write_bytes("/full", 0, "text")));
    debug_message(sprintf("cp %d\n", cp("/source", "/full")));
}
)");
    game.write("source", "text");
    game.fill_the_disk();

    EXPECT_EQ(game.run({"-N", "-f/writer.c"}), 0);
    const std::string log = game.received();
    for (const char* line : {"write_file 0\n", "write_bytes 0\n", "cp -3\n"}) {
        EXPECT_NE(log.find(line), log.npos) << line;
    }
}

// A link is the file that it leads to: a copy onto it would empty both.
TEST(Files, ACopyOntoALinkToTheSourceIsRefused) {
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
    EXPECT_EQ(game.read("source"), "text");
}

// An administrator's link from the mudlib to a directory on another file system, which is removed
// with the game.
class AwayDirectory {
public:
    explicit AwayDirectory(const Game& game) {
        std::string name = "/dev/shm/varlo-away-XXXXXX";
        if (!mkdtemp(name.data())) throw std::runtime_error("There is no directory in /dev/shm");
        path_ = name;
        std::filesystem::create_symlink(path_, game.path("away"));
    }
    ~AwayDirectory() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(Files, AMoveToAnotherFileSystemCopiesTheFile) {
    Game game;
    if (!std::filesystem::exists("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    const AwayDirectory away(game);
    game.write("mover.c", R"(
void test_moves() {
    debug_message(sprintf("rename %d\n", rename("/a", "/away/a")));
    debug_message(sprintf("onto a file %d\n", rename("/b", "/away/a")));
    debug_message(sprintf("a directory %d\n", rename("/d", "/away/a")));
    debug_message(sprintf("link %d\n", link("/c", "/away/c")));
}
)");
    game.write("a", "first");
    game.write("b", "second");
    game.write("c", "linked");
    std::filesystem::create_directory(game.path("d"));
    std::filesystem::permissions(game.path("b"), std::filesystem::perms(0640));

    EXPECT_EQ(game.run({"-N", "-f/mover.c"}), 0);
    const std::string log = game.read("log/debug.log");
    for (const char* line : {"rename 0\n", "onto a file 0\n", "a directory 1\n", "link 0\n"}) {
        EXPECT_NE(log.find(line), log.npos) << line << log;
    }
    EXPECT_FALSE(std::filesystem::exists(game.path("a")));
    EXPECT_FALSE(std::filesystem::exists(game.path("b")));
    // A directory is not copied, and the file that it was to replace stays.
    EXPECT_TRUE(std::filesystem::is_directory(game.path("d")));
    EXPECT_EQ(game.read("away/a"), "second");
    EXPECT_EQ(std::filesystem::status(away.path() / "a").permissions(),
              std::filesystem::perms(0640));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(away.path()), {}), 2);

    // The link holds the whole path, so that it leads to the same file from anywhere.
    const std::filesystem::path text = std::filesystem::read_symlink(away.path() / "c");
    EXPECT_TRUE(text.is_absolute()) << text;
    EXPECT_EQ(game.read("away/c"), "linked");
}

// A source so deep that its whole path is too long for a link's text.
TEST(Files, ALinkThatCannotBeMadeIsAnError) {
    Game game;
    if (!std::filesystem::exists("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    const AwayDirectory away(game);
    std::string deep;
    for (int i = 0; i < 16; ++i) deep += std::string(250, 'd') + "/";
    deep += std::string(60, 'f');
    // Its whole path is too long for the system too, so it is made from the mudlib.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(game.path(""));
    std::filesystem::create_directories(std::filesystem::path(deep).parent_path());
    std::ofstream(deep) << "deep";
    std::filesystem::current_path(here);
    game.write("linker.c", R"(
void test_link() {
    string deep = repeat_string(repeat_string("d", 250) + "/", 16) + repeat_string("f", 60);
    string problem = catch(link("/" + deep, "/away/l"));

    debug_message(sprintf("problem %O\n", problem));
}
)");

    EXPECT_EQ(game.run({"-N", "-f/linker.c"}), 0);
    const std::string log = game.read("log/debug.log");
    // The message is cut to the length of an error's text.
    EXPECT_NE(log.find("problem \"*cannot link `/" + deep.substr(0, 1000)), log.npos) << log;
    EXPECT_FALSE(std::filesystem::exists(away.path() / "l"));
}

}  // namespace
