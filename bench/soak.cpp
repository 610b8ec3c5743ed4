// A long run of the example game on loopback: scripted players who log in, play, drop their links
// and come back, while the builder reloads rooms, beside a peer that sends noise and one that never
// reads.
//
//   varlo-soak [MINUTES [PLAYERS]]    10 minutes and 500 players, unless told otherwise
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <thread>

#include "support/game.h"
#include "support/villager.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using std::string;

// The builder loads these. The first reports at each beat, and the second audits the heap.
constexpr const char* PULSE = R"(
void create() { set_heart_beat(1); }
void heart_beat() {
    int bytes;
    sscanf(malloc_status(), "%*stotal malloc'd:%*( *)%d", bytes);
    debug_message("beat " + bytes);
})";
// The call_out lets the audit run on its own, after the command that loaded the file. The closing
// words tell main() where the report ends.
constexpr const char* AUDIT = R"(
void audit() { reclaim_objects(); debug_message("audit: " + check_memory() + "end of audit"); }
void create() { call_out("audit", 2); })";

// Cleared by main() when the watch is over; the peers look at it between steps, so they finish
// what they are doing first.
std::atomic<bool> running = true;
std::atomic<long> commands, logins, reloads, lost_replies;

// Runs one connection after another until the end. One that waits in vain has lost a reply.
template <class Session>
void keep_doing(unsigned seed, Session session) {
    // This generator turns a seed of 0 into 1, so without the addition the first two players would
    // act alike.
    std::minstd_rand random(seed + 1);
    while (running) {
        try {
            session(random);
        } catch (const std::exception& problem) {
            // Catching here keeps the thread going with a new session; an exception that left the
            // thread would end the whole process. One lost reply is enough to fail the run.
            ++lost_replies;
            std::fprintf(stderr, "%.300s\n", problem.what());
        }
    }
}

void pause_up_to(std::chrono::milliseconds longest, std::minstd_rand& random) {
    // The pause is from 0 to one millisecond less than the longest, which must not be zero.
    std::this_thread::sleep_for(random() % longest.count() * 1ms);
}

// Turns each digit into a letter, so that names hold only letters and stay distinct: 0 gives "pa"
// and 27 gives "pch".
string name_for(int number) {
    string name = "p";
    for (const char digit : std::to_string(number)) name += static_cast<char>(digit - '0' + 'a');
    return name;
}

void play(const Game& game, int number, std::minstd_rand& random) {
    // Each command, and what its reply must hold beside the prompt.
    static const std::pair<string, string> SCRIPT[] = {
        {"look", "Exits: "},
        {"go north", ""},
        {"go south", ""},
        {"go up", ""},
        {"go down", ""},
        {"get a ball", ""},
        {"drop a ball", ""},
        {"drop a ball", ""},
        {"inventory", "You carry"},
        {"say hello", "You say: hello"},
        {"who", "In the game: "},
        {"xyzzy", "What?"},
    };
    // Spreads the logins over ten seconds, so that the players do not all arrive together.
    pause_up_to(10s, random);
    Villager player(game, name_for(number), "secret");
    player.await_prompt();
    ++logins;
    // Up to 59 commands, fewer if the run ends. A command is counted only after its reply has been
    // checked.
    for (auto left = random() % 60; left > 0 && running; --left, ++commands) {
        pause_up_to(4s, random);
        const auto& [line, reply] = SCRIPT[random() % std::size(SCRIPT)];
        if (player.type(line).find(reply) == string::npos)
            throw std::runtime_error("No reply to " + line);
    }
    // About half the sessions say goodbye; the others just drop the connection. The next session
    // uses the same name, so it may return to a character whose link was lost.
    if (random() % 2) player.type("quit", "Goodbye.");
}

// Handles its own exceptions, so keep_doing() does not count a hang-up as a lost reply.
void send_noise(const Game& game, std::minstd_rand& random) try {
    Client peer(game.port);
    for (auto bursts = random() % 50; bursts > 0; --bursts) {
        string noise(random() % 3000, '\0');
        // One byte in four is drawn from 240 to 255, where the telnet commands lie, so that the
        // noise often reaches the code that parses them.
        std::ranges::generate(noise, [&] {
            return static_cast<char>(random() % 4 ? random() : 240 + random() % 16);
        });
        peer.send(noise);
        pause_up_to(100ms, random);
    }
} catch (const std::exception&) {
    // The game may hang up on it.
}

// Asks for output twenty times a second and leaves it unread, so that the replies pile up on the
// game's side.
void never_read(const Game& game) {
    Villager peer(game, "deaf", "secret");
    for (; running; std::this_thread::sleep_for(50ms)) peer.send_line("who");
}

struct sample_t {
    double gap;  // seconds since the beat before
    double bytes;
    double descriptors;
};

std::vector<sample_t> watch_beats(Game& game, Clock::time_point end) {
    const std::filesystem::path descriptors = "/proc/" + std::to_string(game.pid()) + "/fd";
    std::vector<sample_t> samples;
    // The first beat only sets the starting point, as the time since the one before it is unknown.
    game.read_until("beat ");
    for (auto last = Clock::now(); last < end;) {
        game.read_until("beat ");
        // Taken before the descriptors are counted, so that counting does not lengthen the gap.
        const auto now = Clock::now();
        const double bytes = std::stod(game.read_until("\n"));
        const auto open = std::distance(std::filesystem::directory_iterator(descriptors), {});
        samples.push_back(
            {std::chrono::duration<double>(now - last).count(), bytes, static_cast<double>(open)});
        last = now;
    }
    return samples;
}

// Compares the last quarter of the run with the one before it.
bool is_flat(const char* name, const std::vector<sample_t>& samples, double sample_t::*figure) {
    // With 600 samples a quarter is 150, so samples 300 to 449 are compared with 450 to 599. There
    // must be at least four samples.
    const auto quarter = std::ssize(samples) / 4;
    const auto mean_before = [&](auto end) {
        return std::transform_reduce(end - quarter, end, 0.0, std::plus{}, std::mem_fn(figure)) /
               static_cast<double>(quarter);
    };
    const double third = mean_before(samples.end() - quarter);
    const double fourth = mean_before(samples.end());
    std::printf("%s: %.0f in the third quarter, %.0f in the fourth\n", name, third, fourth);
    // Growth below 5 percent passes, as does any fall.
    return fourth < 1.05 * third;
}

}  // namespace

int main(int argc, char** argv) {
    const auto length = (argc > 1 ? std::stoi(argv[1]) : 10) * 1min;
    const int players = argc > 2 ? std::stoi(argv[2]) : 500;

    Game game(SOURCE_DIRECTORY "/world");
    game.write("things/pulse.c", PULSE);
    game.write("things/audit.c", AUDIT);
    game.start();
    Villager builder(game, "builder", "secret");
    // Loading the file starts its heart beat, without which watch_beats() would have nothing to
    // read.
    builder.type("reload /things/pulse.c", "is reloaded.");

    std::vector<std::thread> peers;
    for (int i = 0; i < players; ++i) {
        // `i` is captured by value because the loop changes it while the threads run.
        peers.emplace_back(
            [&game, i] { keep_doing(i, [&](auto& random) { play(game, i, random); }); });
    }
    peers.emplace_back([&] { keep_doing(0, [&](auto& random) { send_noise(game, random); }); });
    peers.emplace_back([&] { keep_doing(0, [&](auto&) { never_read(game); }); });
    peers.emplace_back([&] {
        keep_doing(0, [&](auto& random) {
            const string rooms[] = {"square.c", "garden.c", "tower.c"};
            pause_up_to(10s, random);
            // Only this thread uses the builder while the peers run; main() takes it up again
            // after joining them.
            builder.type("reload " + rooms[reloads++ % std::size(rooms)], "is reloaded.");
        });
    });
    const std::vector<sample_t> samples = watch_beats(game, Clock::now() + length);
    running = false;
    for (std::thread& peer : peers) peer.join();

    // Sent without waiting for a reply, since the report comes through the game's own output.
    builder.send_line("reload /things/audit.c");
    game.read_until("audit: ");
    const string audit = game.read_until("end of audit");
    const double longest_gap = std::ranges::max(samples, {}, &sample_t::gap).gap;
    std::printf("%ld commands, %ld logins, %ld reloads; %ld replies lost\n", commands.load(),
                logins.load(), reloads.load(), lost_replies.load());
    std::printf("%zu beats, at most %.2f s apart\n%s\n", samples.size(), longest_gap,
                audit.c_str());
    // The report must consist of its heading alone; any further line is a complaint.
    bool sound = lost_replies == 0 && longest_gap < 2 &&
                 audit == "Performing memory tests ...\nend of audit";
    // `&=` evaluates its right side even when the run has already failed, so both figures are
    // always printed.
    sound &= is_flat("live bytes", samples, &sample_t::bytes);
    sound &= is_flat("descriptors", samples, &sample_t::descriptors);
    std::puts(sound ? "The game held up." : "FAILED");
    return sound ? 0 : 1;
}
