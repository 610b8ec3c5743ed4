/*
 * Runs the driver inside a fuzzing process, step by step and on a clock of its own. start_game()
 * must come first, because it builds a scratch mudlib and makes it the working directory. Input
 * then reaches the driver as bytes through a Peer or as text for a clone's run(), and
 * pass_a_second() moves time on. run_and_audit() wraps one such input, clears up after it and
 * checks that neither heap damage nor open descriptors remain. Problems end in report_finding(),
 * which aborts the process.
 */
#include "game.h"

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/backend.h"
#include "driver/call_out.h"
#include "driver/heap_audit.h"
#include "driver/main.h"
#include "driver/master.h"
#include "driver/replace_program.h"
#include "driver/simulate.h"
#include "interpreter/recovery.h"
#include "network/connection.h"
#include "values/array.h"
#include "values/live_blocks.h"
#include "values/mapping.h"

namespace {

// Only pass_a_second() moves this, so an input meets the same times whenever it is run again.
std::time_t game_time = 1'000'000'000;

}  // namespace

// Takes the place of the C library's function for the whole program, so the driver's own calls get
// the game's time.
extern "C" std::time_t time(std::time_t* result) noexcept {
    if (result) *result = game_time;
    return game_time;
}

namespace varlo::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view CLEAN_AUDIT = "Performing memory tests ...\n";
constexpr int DESCRIPTORS_WATCHED = 20;
constexpr int MAX_CYCLES = 10'000;

fs::path scratch;

void make_scratch_mudlib() {
    // mkdtemp() writes the final name over the Xs, so it needs a buffer that it may change.
    std::string name = fs::temp_directory_path() / "varlo-fuzz-XXXXXX";
    if (!mkdtemp(name.data())) report_finding("There is no place for the scratch mudlib.");
    scratch = name;
    // Runs at a normal exit but not after abort(), so the directory outlasts a finding.
    std::atexit([] { fs::remove_all(scratch); });

    fs::copy(FUZZ_DIRECTORY "/mudlib", scratch, fs::copy_options::recursive);
    fs::create_directory(scratch / "tmp");
    fs::create_directory(scratch / "log");
    // All of the log goes to standard error too.
    fs::create_symlink("/dev/null", scratch / "log/debug.log");
    // Later relative paths, such as "tmp" in run_and_audit(), depend on this.
    fs::current_path(scratch);
}

template <class Body>
void run_at_top_level(Body body) {
    // Each piece of work gets a full allowance, whatever the one before it used up.
    refill_eval_cost();
    if (!run_guarded(body)) clear_state();
}

void end_cycle() {
    run_at_top_level([] {
        replace_programs();
        free_destructed_objects();
    });
}

// False when there was nothing to do.
bool serve_users() {
    // Stays true if an error cuts the work short, so the caller tries another cycle instead of
    // taking the driver to be at rest.
    bool busy = true;
    run_at_top_level([&] {
        const bool ready = wait_for_io(0, nullptr);
        if (ready) process_io();
        // The command comes first in the condition; the other way round, it would be skipped
        // whenever input was ready.
        busy = process_user_command() || ready;
    });
    end_cycle();
    return busy;
}

template <class Test>
void discard_objects(Test is_unwanted) {
    // Collected first, because discarding objects can change the list that this loop walks.
    std::vector<object_t*> unwanted;
    for (object_t* ob = obj_list; ob; ob = ob->next_all) {
        if (is_unwanted(ob)) unwanted.push_back(ob);
    }
    // Each has a guard of its own, so an error in one does not spare the rest.
    for (object_t* ob : unwanted) run_at_top_level([&] { discard_object(ob); });
}

void release_leftovers() {
    clear_state();
    end_cycle();
    remove_all_call_out(master_ob);
    reclaim_call_outs();
    // These two globals would otherwise keep the last result and the last caught error alive past
    // the run.
    assign_svalue(&apply_ret_value, &const0);
    assign_svalue(&catch_value, &const0);
}

void audit_heap(bool allows_dangling_objects) {
    check_all_blocks(0);
    // The report lies on top of the driver's stack, so it is copied before it is popped.
    const std::string report(svalue_text(*sp).substr(CLEAN_AUDIT.size()));
    pop_stack();
    // Every line after the heading is a finding, except those about dangling objects where the
    // caller allows them.
    for (size_t start = 0, end; (end = report.find('\n', start)) != report.npos; start = end + 1) {
        const bool is_dangling = std::string_view(report).substr(0, end).ends_with(" is dangling.");
        if (!is_dangling || !allows_dangling_objects) report_finding("The heap audit: " + report);
    }
}

void empty_container(const svalue_t& container) {
    if (container.type == T_MAPPING) {
        keep_entries(container.u.map, "empty_container", [](auto&) { return false; });
    } else {
        for (svalue_t& item : container.u.arr->items()) assign_svalue(&item, &const0);
    }
}

// Values that contain themselves are never freed, nor are the objects in them. That is no finding,
// but they would pile up. So this empties every container, at a time when no object has one.
void break_cycles() {
    if (num_arrays == 0 && num_mappings == 0 && !obj_list_dangling) return;
    // Emptying them could hide a wrong count.
    audit_heap(true);

    // Each copy holds a reference, so emptying one container cannot free another that is still to
    // be visited. The last loop gives the references back.
    std::vector<svalue_t> containers;
    for_each_block([&](const live_block_t& block) {
        auto* const array = static_cast<array_t*>(block.address);
        auto* const mapping = static_cast<mapping_t*>(block.address);
        if (block.tag == TAG_ARRAY) containers.push_back(copy_of(array_cell(array)));
        if (block.tag == TAG_CLASS) containers.push_back(copy_of(class_cell(array)));
        if (block.tag == TAG_MAPPING) containers.push_back(copy_of(mapping_cell(mapping)));
    });
    for (const svalue_t& container : containers) empty_container(container);
    for (svalue_t& container : containers) int_free_svalue(&container, "break_cycles");
}

int count_descriptors() {
    int count = 0;
    // The call fails for a number that is not open, so each open one adds 1.
    for (int fd = 0; fd < DESCRIPTORS_WATCHED; ++fd) count += fcntl(fd, F_GETFD) >= 0;
    return count;
}

}  // namespace

void start_game(int budget) {
    make_scratch_mudlib();
    char program[] = "varlo", config[] = "config", no_address_server[] = "-N";
    char* arguments[] = {program, config, no_address_server};
    start_up(std::size(arguments), arguments);
    max_cost = budget;
    // libFuzzer takes only the signals that have no handler.
    for (const int signal : {SIGFPE, SIGINT, SIGTERM, SIGUSR1, SIGUSR2})
        std::signal(signal, SIG_DFL);
}

void report_finding(std::string_view what) {
    // This is seen even when standard error has been closed.
    __sanitizer_report_error_summary(("FINDING: " + std::string(what)).c_str());
    std::abort();
}

void run_in_clone(const char* file, std::string_view text) {
    object_t* clone = nullptr;
    run_at_top_level([&] {
        current_object = master_ob;
        clone = clone_object(file, 0);
    });
    // Reset outside the guarded part, since an error would skip anything after the clone there.
    current_object = nullptr;
    if (!clone) report_finding("The subject's file does not load.");
    run_at_top_level([&] {
        // Cuts the text at its first zero byte, if it has one.
        copy_and_push_string(text.substr(0, text.find('\0')));
        // A string returned by run() is the subject's way of reporting a finding; other results
        // pass.
        const svalue_t* result = apply("run", clone, 1, ORIGIN_DRIVER);
        if (result && result->type == T_STRING) report_finding(svalue_text(*result));
    });
    end_cycle();
}

void pass_a_second() {
    ++game_time;
    run_at_top_level([] {
        run_heart_beats();
        look_for_objects_to_swap();
        call_out();
    });
    end_cycle();
}

void renew_all_objects() {
    const auto is_ordinary = [](const object_t* ob) { return !is_vital(ob); };
    // Ordinary objects go while the simul_efun object and the master still exist. The second sweep
    // takes ordinary objects that are there once those two have been destructed. Only then may
    // break_cycles() run, as it needs a time when no object holds a container.
    discard_objects(is_ordinary);
    run_at_top_level([] { destruct_object(simul_efun_ob); });
    run_at_top_level([] { destruct_object(master_ob); });
    discard_objects(is_ordinary);
    release_leftovers();
    break_cycles();
}

void run_and_audit(void (*run)(std::string_view), std::string_view input) {
    const int descriptors = count_descriptors();
    run(input);

    // Only clones go after each input; other loaded objects stay until renew_all_objects().
    discard_objects([](const object_t* ob) { return ob->flags & O_CLONE; });
    release_leftovers();
    for (const auto& entry : fs::directory_iterator("tmp")) fs::remove_all(entry);
    debug_level = 0;

    audit_heap(false);
    if (count_descriptors() > descriptors) report_finding("A descriptor was left open.");
}

Peer::Peer(PortKind kind, int port) {
    int ends[2];
    // Neither end blocks, so the reading loop in send() stops as soon as there is no more output.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) < 0)
        report_finding("No sockets.");
    fd_ = ends[0];
    external_port[0].kind = kind;
    external_port[0].port = port;
    const sockaddr_in loopback{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
    // The driver gets the other end as if a player had connected from this machine.
    run_at_top_level([&] { open_connection(ends[1], loopback, 0); });
}

Peer::~Peer() {
    // The driver sees the end of input while this end can still read, and the empty send() runs it
    // until it has dealt with that.
    shutdown(fd_, SHUT_WR);
    send("");
    close(fd_);
}

void Peer::send(std::string_view bytes) {
    // The driver may have closed its end already; the flag turns the signal that would follow into
    // a plain error.
    if (!bytes.empty()) ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char output[MESSAGE_BUFFER_SIZE];
    // Output is read and dropped after each busy cycle, so that a full socket does not hold up the
    // driver. Still being busy after 10,000 cycles is a finding.
    for (int cycles = 0; serve_users(); ++cycles) {
        if (cycles == MAX_CYCLES) report_finding("The main loop does not come to rest.");
        while (read(fd_, output, sizeof output) > 0) continue;
    }
}

}  // namespace varlo::fuzz
