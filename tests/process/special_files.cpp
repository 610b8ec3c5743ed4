// Named pipes and devices in the mudlib are files that cannot be opened, wherever the driver meets
// them. A pipe is met with nobody at its other end, and held open there. Each way in gives the
// failure of a file that cannot be opened, and the next player's command is answered.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "process/player_game.h"

namespace {

using testing::HasSubstr;

// The other end of a pipe, held open as a reader and a writer at once, so that the driver may meet
// it either way.
class PipeEnd {
public:
    PipeEnd(const std::filesystem::path& pipe, bool held)
        : fd_(held ? open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1) {
        if (held && fd_ < 0) throw std::runtime_error("The pipe cannot be held open");
    }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    ~PipeEnd() {
        if (fd_ >= 0) close(fd_);
    }

private:
    int fd_;
};

enum class OtherEnd { nobody, held_open };

std::string name_of(OtherEnd end) {
    return end == OtherEnd::nobody ? "NobodyAtTheOtherEnd" : "HeldOpen";
}

void make_pipe(const Game& game, const std::string& file) {
    const std::filesystem::path path = game.path(file);
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << file;
}

struct Row {
    const char* name;
    const char* pipe;        // the file of the mudlib that becomes a pipe
    const char* before;      // an expression asked while it is still an ordinary file, or null
    const char* expression;  // asked once it is a pipe
    const char* answer;      // as Player::ask() gives it
};

// Errors come as their text, with the line ends that the connection sends.
const Row ROWS[] = {
    {"LoadObject", "pipe.c", nullptr, R"(load_object("/pipe"))",
     "*Could not read the file '/pipe.c'.\r\n"},
    {"RestoreObject", "pipe.o", nullptr, R"(restore_object("/pipe"))", "0"},
    // The save that is there already stays.
    {"SaveObject", "kept.o.tmp", nullptr, R"(catch(save_object("/kept")) + read_file("/kept.o"))",
     "*Could not open /kept.o.tmp for a save.\r\nx 1\r\n"},
    {"EditorStart", "pipe", nullptr, R"((x = ed_start("/pipe"), ed_cmd("Q"), x))",
     " isn't readable.\r\n"},
    {"EditorRead", "pipe", nullptr,
     R"((x = ed_start("/text") + ed_cmd("r /pipe"), ed_cmd("Q"), x))",
     " isn't readable.\r\nFailed command.\r\n"},
    {"EditorWrite", "pipe", nullptr,
     R"((x = ed_start("/text") + ed_cmd("w /pipe"), ed_cmd("Q"), x))",
     "\"/pipe\"  can't be opened for writing!\r\nFailed command.\r\n"},
    {"ReadFile", "pipe", nullptr, R"(read_file("/pipe"))", "0"},
    {"ReadBytes", "pipe", nullptr, R"(read_bytes("/pipe"))", "0"},
    {"WriteFile", "pipe", nullptr, R"(write_file("/pipe", "x"))",
     "*Wrong permissions for opening file /pipe for append.\r\n\"No such device or address\"\r\n"},
    {"WriteBytes", "pipe", nullptr, R"(write_bytes("/pipe", 0, "x"))", "0"},
    {"CopyFrom", "pipe", nullptr, R"(({ cp("/pipe", "/copy"), file_size("/copy") }))",
     "({-1,-1,})"},
    {"CopyTo", "pipe", nullptr, R"(cp("/text", "/pipe"))", "-2"},
    {"FileLength", "pipe", nullptr, R"(file_length("/pipe"))", "-1"},
    {"ObjectDump", "dump", nullptr, R"(dumpallobj("/dump"))",
     "*Unable to open '/dump' for writing.\r\n"},
    {"BlockDump", "dump", nullptr, R"(debugmalloc("/dump", 0))",
     "*Unable to open dump for writing.\r\n"},
    {"ProgramDump", "dump", nullptr, R"(dump_prog(ME, 0, "/dump"))",
     "*Unable to open '/dump' for writing.\r\n"},
    {"OpcodeProfile", "profile.efun", nullptr, R"(opcprof("/profile"))",
     "*Unable to open profile.efun.\r\n"},
    {"OpenFileTest", ".varlo_test_file", nullptr, R"(explode(mud_status(1), "\n")[0])",
     "Open file test failed: No such device or address"},
    // The trace of the lines that run shows no line of a program whose file became a pipe.
    {"LineEcho", "echoed.c", R"(load_object("/echoed"))",
     R"((set_debug_level("LPC"), set_debug_level("LPC_line"), x = "/echoed"->answer(), )"
     R"(clear_debug_level("LPC_line"), clear_debug_level("LPC"), x))",
     "42"},
};

class NamedPipe : public PlayerGame,
                  public testing::WithParamInterface<std::tuple<Row, OtherEnd>> {};

TEST_P(NamedPipe, IsAFileThatCannotBeOpenedAndTheGameGoesOn) {
    const auto& [row, end] = GetParam();
    game.write("text", "a line\n");
    game.write("kept.o", "x 1\n");
    // The trace shows a line of its own for each of these statements, so that the echo goes on to
    // read the file when a held pipe lets it be opened.
    game.write("echoed.c", "int answer() {\n    int x = 6;\n    return x * 7;\n}\n");
    start();
    Player other(game.port);
    if (row.before) ask(row.before);
    make_pipe(game, row.pipe);
    const PipeEnd far_end(game.path(row.pipe), end == OtherEnd::held_open);

    EXPECT_EQ(ask(row.expression), row.answer);
    EXPECT_EQ(other.ask("6 * 7"), "42");
    EXPECT_EQ(std::filesystem::status(game.path(row.pipe)).type(),
              std::filesystem::file_type::fifo);
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, NamedPipe,
                         testing::Combine(testing::ValuesIn(ROWS),
                                          testing::Values(OtherEnd::nobody, OtherEnd::held_open)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    name_of(std::get<1>(info.param));
                         });

// The usage statistics are read before the first player comes, and written after the last has
// been told of the shutdown.
class NamedPipeForStatistics : public PlayerGame, public testing::WithParamInterface<OtherEnd> {};

TEST_P(NamedPipeForStatistics, IsNotReadAtTheStart) {
    make_pipe(game, "log/domain_stats");
    const PipeEnd far_end(game.path("log/domain_stats"), GetParam() == OtherEnd::held_open);
    start();
    EXPECT_THAT(game.received(),
                HasSubstr("*Warning: unable to open stat file domain_stats for reading.\n"));
    EXPECT_EQ(ask("6 * 7"), "42");
}

TEST_P(NamedPipeForStatistics, IsNotWrittenAtTheEnd) {
    start();
    make_pipe(game, "log/domain_stats");
    const PipeEnd far_end(game.path("log/domain_stats"), GetParam() == OtherEnd::held_open);
    console->send_line("=shutdown(3)");
    game.read_until("*Error: unable to open stat file domain_stats for writing.\n");
    console.reset();
    EXPECT_EQ(game.wait(), 3);
    EXPECT_NE(game.read("log/author_stats"), "");
}

INSTANTIATE_TEST_SUITE_P(BothEnds, NamedPipeForStatistics,
                         testing::Values(OtherEnd::nobody, OtherEnd::held_open),
                         [](const auto& info) { return name_of(info.param); });

// A device is no file either: /dev/zero would fill the editor's buffer without end, and a save
// through a link to /dev/null would put that link in the place of the save.
using ADevice = PlayerGame;

TEST_F(ADevice, IsAFileThatCannotBeOpened) {
    game.write("kept.o", "x 1\n");
    std::filesystem::create_symlink("/dev/zero", game.path("zero"));
    std::filesystem::create_symlink("/dev/null", game.path("kept.o.tmp"));
    start();
    EXPECT_EQ(ask(R"((x = ed_start("/zero"), ed_cmd("Q"), x))"), " isn't readable.\r\n");
    EXPECT_EQ(ask(R"(catch(save_object("/kept")) + read_file("/kept.o"))"),
              "*Could not open /kept.o.tmp for a save.\r\nx 1\r\n");
}

}  // namespace
