// Measures the driver against its yardsticks, and against itself in a larger world.
//
//   varlo-bench [--tiny] [programs | compiling | world | values | players | paste | memory]...
//
// --tiny only shows that everything runs and agrees; its figures mean nothing.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <optional>
#include <set>

#include "support/game.h"

namespace {

using std::string;
using std::to_string;

// main() sets this before it runs a benchmark; scaled() then picks the small sizes and cuts the
// turns from seven to one.
bool tiny = false;

int scaled(int full, int small) {
    return tiny ? small : full;
}

// Keeps a comparison from counting when the two sides did different work. The exception travels up
// to main(), which prints it and returns 1.
void require_equal(const string& actual, const string& expected) {
    if (actual != expected)
        throw std::runtime_error("The answers differ: " + actual + " and " + expected);
}

// Measuring

double cpu_seconds(const Process& process) {
    // The clock of another process counts the CPU time it has used, so time that it spends waiting
    // for input does not enter the figures.
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(process.pid(), &clock) != 0 || clock_gettime(clock, &time) != 0) {
        throw std::runtime_error("The process has ended");
    }
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// The system adds a child to this sum only once it has been waited for. The sum covers all such
// children, so a caller subtracts a reading taken before its own.
double cpu_seconds_of_ended_children() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The system gives the figure in units of 1024 bytes, while the tables use millions of bytes:
// 10,000 becomes 10.24.
double resident_megabytes(const Process& process) {
    std::ifstream status("/proc/" + to_string(process.pid()) + "/status");
    string word;
    while (status >> word && word != "VmRSS:") continue;
    status >> word;
    return std::stod(word) * 1024 / 1e6;
}

struct result_t {
    string answer;
    double seconds;
};

result_t run_command(const std::vector<string>& command,
                     const std::filesystem::path& directory = ".") {
    const double before = cpu_seconds_of_ended_children();
    Process process;
    process.spawn(command, directory);
    if (process.wait() != 0)
        throw std::runtime_error(command[0] + " failed: " + process.received());
    // The second reading has to follow wait(), or the child would be missing from it. Only the
    // first line of output is the answer; without a newline, it is all of the output.
    return {process.received().substr(0, process.received().find('\n')),
            cpu_seconds_of_ended_children() - before};
}

// A fresh driver on bench/mudlib, without heart beats unless asked, and a connection that gives
// it work.
class Driver : public Game {
public:
    explicit Driver(bool heart_beats = false) : Game(SOURCE_DIRECTORY "/bench/mudlib") {
        start(heart_beats ? std::vector<string>{"-N"} : std::vector<string>{"-N", "-t"});
        // Connecting needs a driver that is already listening, so this follows start().
        user_.emplace(port);
    }

    // The time includes the next cycle, which frees what has been destructed.
    result_t call(const string& file, const string& function, int size) {
        // The answer shows that earlier commands are done, so their work does not fall into this
        // measurement.
        ping();
        const double before = cpu_seconds(*this);
        user_->send_line("run " + file + " " + function + " " + to_string(size));
        // user.c puts "=" before the result, so anything printed earlier is skipped. The line is
        // then read up to and including "\r", which is cut off below.
        user_->read_until("=");
        const string line = user_->read_until("\r");
        ping();
        return {line.substr(0, line.size() - 1), cpu_seconds(*this) - before};
    }

    // For the functions that answer with their size.
    double seconds_for_each(const string& file, const string& function, int size) {
        // The answer doubles as a check that the whole job was done: find_all, for one, returns
        // how many objects it found, and a single miss makes it differ from the size.
        const result_t result = call(file, function, size);
        require_equal(result.answer, to_string(size));
        return result.seconds / size;
    }

    // Sends all the lines in one piece before it reads an answer, then waits for as many answers.
    // With one line it serves as a barrier, with many as a paste.
    void ping(int lines = 1) {
        string text;
        for (int i = 0; i < lines; ++i) text += "ping\r\n";
        user_->send(text);
        for (int i = 0; i < lines; ++i) user_->read_until("pong");
    }

private:
    std::optional<Client> user_;
};

// Reporting

struct pair_t {
    double ours;
    double other;
};

// Takes a copy because it sorts, and needs at least one value. Of seven values it returns the
// fourth smallest; of an even number, the upper of the middle two.
double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// A missed limit shows as "NO" in the table but does not change the exit status. Flushing keeps
// the finished rows visible if a later benchmark throws.
void print_row(const string& name, const string& detail, double figure, double limit) {
    std::printf("| %s | %s | %.2f | %g | %s |\n", name.c_str(), detail.c_str(), figure, limit,
                figure <= limit ? "yes" : "NO");
    std::fflush(stdout);
}

// Switches units at one millisecond: 0.25 becomes "250 ms", and 0.00000042 becomes "420 ns".
string duration(double seconds) {
    char text[32];
    const bool is_long = seconds >= 1e-3;
    std::snprintf(text, sizeof text, is_long ? "%.0f ms" : "%.0f ns",
                  seconds * (is_long ? 1e3 : 1e9));
    return text;
}

// Prints the median of the ratios, and returns it.
double report(const string& name, const std::vector<pair_t>& turns, double limit) {
    // Each ratio comes from one turn, so a slow spell of the machine that hits both sides largely
    // cancels out. It need not equal the ratio of the printed medians: turns of 1:1, 2:4 and 9:3
    // print 2 : 3, yet their median ratio is 1.
    std::vector<double> ours, others, ratios;
    for (const auto [our_time, other_time] : turns) {
        ours.push_back(our_time);
        others.push_back(other_time);
        ratios.push_back(our_time / other_time);
    }
    print_row(name, duration(median(ours)) + " : " + duration(median(others)), median(ratios),
              limit);
    return median(ratios);
}

int turns() {
    return scaled(7, 1);
}

template <class Measure>
double compare(const string& name, double limit, Measure measure) {
    // Calls the measure once for each turn. It must return a pair_t with our time first, since
    // report() divides the first by the second.
    std::vector<pair_t> pairs(turns());
    std::ranges::generate(pairs, measure);
    return report(name, pairs, limit);
}

// The benchmarks

void programs() {
    const string names[] = {"loops",    "calls",     "objects", "strings",
                            "mappings", "callbacks", "trees"};
    const int size = scaled(60, 1);
    double product = 1;
    for (const string& name : names) {
        product *= compare(name + ", against Lua", 2.5, [&] {
            // A new driver each turn. Its start is over before call() takes its first reading, but
            // loading the program is counted, as Lua's time covers its whole process.
            const result_t lpc = Driver().call("/programs/" + name, "run", size);
            const result_t lua = run_command(
                {"lua5.4", SOURCE_DIRECTORY "/bench/lua/" + name + ".lua", to_string(size)});
            require_equal(lpc.answer, lua.answer);
            return pair_t{lpc.seconds, lua.seconds};
        });
    }
    // The seventh root of the product of the seven medians. One program may be slow if others make
    // up for it: a 3 and a 0.75 weigh as much as two of 1.5.
    print_row("all seven programs", "geometric mean", std::pow(product, 1.0 / std::size(names)),
              1.5);
}

// The same function in both languages, line for line. Each "@" becomes a number.
constexpr std::string_view LPC_FUNCTION = R"(// Weighs what is carried.
int weigh_@(mixed *items, int limit, string owner) {
    int total = @;
    string note = "";
    for (int i = 0; i < sizeof(items); i++) {
        if (items[i] > limit && total % 3 != 0) {
            total += items[i] * 2 - limit;
        } else {
            note = note + owner + " drops item @";
        }
    }
    while (total > 1000) total = total / 2;
    return total + strlen(note);
}
)";
constexpr std::string_view LUA_FUNCTION = R"(-- Weighs what is carried.
function weigh_@(items, limit, owner)
    local total = @
    local note = ""
    for i = 1, #items do
        if items[i] > limit and total % 3 ~= 0 then
            total = total + items[i] * 2 - limit
        else
            note = note .. owner .. " drops item @"
        end
    end
    while total > 1000 do total = total // 2 end
    return total + #note
end
)";

// Numbers run on from file to file, 0 to 39 in the first and 40 to 79 in the second, so no two
// functions share a name. Every "@" within one function gets the same number.
string source_file(std::string_view function, int file) {
    constexpr int FUNCTIONS = 40;
    string text;
    for (int number = file * FUNCTIONS; number < (file + 1) * FUNCTIONS; ++number) {
        for (const char c : function) text += c == '@' ? to_string(number) : string(1, c);
    }
    return text;
}

void compiling() {
    const int files = scaled(200, 2);
    compare("compiling, against luac", 3, [&] {
        Driver driver;
        // Checking an empty file costs luac little but its start, which is subtracted from each
        // real file: 5 ms against 2 ms counts as 3 ms.
        driver.write("empty.lua", "");
        const auto luac = [&](const string& file) {
            return run_command({"luac5.4", "-p", file}, driver.path("")).seconds;
        };
        // luac 5.4.4 crashes on more than one file, so each has a process, whose start is not
        // counted.
        double luac_seconds = 0;
        for (int i = 0; i < files; ++i) {
            const string name = "generated/file" + to_string(i);
            driver.write(name + ".c", source_file(LPC_FUNCTION, i));
            driver.write(name + ".lua", source_file(LUA_FUNCTION, i));
            luac_seconds += luac(name + ".lua") - luac("empty.lua");
        }
        // seconds_for_each() has divided by the number of files, so this multiplies again to match
        // the sum for luac.
        return pair_t{files * driver.seconds_for_each("/compiling", "load", files), luac_seconds};
    });
}

void growing_world() {
    // The order matters, since the steps share the state of one loaded object: clone_all makes the
    // objects, note_names the names that find_all looks up, and destruct_all must come last. A
    // step without an efun only prepares and is not reported.
    const std::pair<string, string> steps[] = {
        {"clone_all", "new"},           {"note_names", ""},
        {"find_all", "find_object"},    {"schedule_all", "call_out"},
        {"beat_all", "set_heart_beat"}, {"destruct_all", "destruct"}};
    const int size = scaled(10'000, 10);
    std::map<string, std::vector<pair_t>> pairs;
    for (int turn = 0; turn < turns(); ++turn) {
        Driver large, small;
        for (const auto& [function, efun] : steps) {
            // Both are times for one object, so a cost that does not depend on the size of the
            // world gives a ratio near 1.
            pairs[efun].push_back({large.seconds_for_each("/growing_world", function, 10 * size),
                                   small.seconds_for_each("/growing_world", function, size)});
        }
    }
    for (const auto& [function, efun] : steps) {
        if (!efun.empty())
            report(efun + " among 100,000 objects, against 10,000", pairs[efun], 2.5);
    }
}

void growing_values() {
    const struct {
        string function;
        string name;
        int length;
    } rows[] = {{"append_string", "s += x", 100'000},
                {"append_array", "a += ({ x })", 100'000},
                {"insert_ints", "inserting int keys", 10'000},
                {"insert_strings", "inserting string keys", 10'000}};
    for (const auto& row : rows) {
        const int length = scaled(row.length, 10);
        // Compares the time of one step at two lengths. If each append copied the whole value, ten
        // times the length would cost about ten times as much and break the limit of 2.
        compare(row.name + " up to " + to_string(10 * length) + ", against a tenth", 2, [&] {
            return pair_t{Driver().seconds_for_each("/growing_values", row.function, 10 * length),
                          Driver().seconds_for_each("/growing_values", row.function, length)};
        });
    }
}

// The server's time for each command. A reply that is lost ends the run.
double serve_crowd(const Process& server, int port, const string& reply) {
    const int rounds = scaled(50, 2);
    // A deque leaves its elements in place as it grows, so no open connection has to be moved.
    std::deque<Client> crowd;
    for (int i = 0; i < scaled(1000, 10); ++i) {
        // Each client gets an answer before the next connects, which keeps connecting and logging
        // in out of the measured time.
        crowd.emplace_back(port).send_line("ping");
        crowd.back().read_until(reply);
    }
    const double before = cpu_seconds(server);
    for (int round = 0; round < rounds; ++round) {
        // Everyone sends before anyone reads, so the server faces many waiting commands at once.
        for (Client& client : crowd) client.send_line("ping");
        for (Client& client : crowd) client.read_until(reply);
    }
    // For example, 0.5 seconds over 50 rounds of 1,000 clients make 10 microseconds for a command.
    return (cpu_seconds(server) - before) / rounds / static_cast<double>(crowd.size());
}

void players() {
    // Each client takes a descriptor here and another in the server. Child processes inherit the
    // limit, so it is raised before either server starts.
    rlimit descriptors{};
    getrlimit(RLIMIT_NOFILE, &descriptors);
    descriptors.rlim_cur = descriptors.rlim_max;
    setrlimit(RLIMIT_NOFILE, &descriptors);

    compare("a command of 1,000 players, against Redis", 1.5, [] {
        Driver driver;
        const double ours = serve_crowd(driver, driver.port, "pong\r\n");
        const int port = free_port();
        Process redis;
        redis.spawn(
            {"redis-server", "--bind", "127.0.0.1", "--port", to_string(port), "--save", ""},
            driver.path(""));
        return pair_t{ours, serve_crowd(redis, port, "PONG\r\n")};
    });
}

// With heart beats, so that a driver that took one line a beat would show it.
void pasted_input() {
    Driver driver(true);
    // Gets the login out of the way before the clock starts.
    driver.ping();
    const auto start = std::chrono::steady_clock::now();
    driver.ping(1000);
    const std::chrono::duration<double, std::milli> taken =
        std::chrono::steady_clock::now() - start;
    // Uses wall time because the failure to look for is waiting, which costs no CPU. At one line a
    // beat, the paste would take about 1,000 seconds.
    print_row("1,000 pasted lines", "ms on the clock; a beat is 1000", taken.count(), 1000);
}

void memory() {
    Game village(SOURCE_DIRECTORY "/world");
    village.start();
    print_row("the example game, idle", "MB resident", resident_megabytes(village), 10);
    Driver driver;
    // call() ends with a ping, so all the clones exist when the memory is read, and `things` keeps
    // hold of them.
    driver.call("/growing_world", "clone_all", scaled(100'000, 10));
    print_row("100,000 clones", "MB resident", resident_megabytes(driver), 60);
}

}  // namespace

int main(int argc, char** argv) try {
    const std::pair<string, void (*)()> benchmarks[] = {
        {"programs", programs},     {"compiling", compiling}, {"world", growing_world},
        {"values", growing_values}, {"players", players},     {"paste", pasted_input},
        {"memory", memory}};
    // Once "--tiny" is taken out, only names are left, and none means all. The benchmarks run in
    // the order of the table, not of the arguments.
    std::set<string> chosen(argv + 1, argv + argc);
    tiny = chosen.erase("--tiny");

    std::printf("| measure | CPU time | figure | limit | met |\n|---|---|---|---|---|\n");
    for (const auto& [name, run] : benchmarks) {
        if (chosen.empty() || chosen.contains(name)) run();
    }
} catch (const std::exception& problem) {
    std::fprintf(stderr, "%s\n", problem.what());
    return 1;
}
