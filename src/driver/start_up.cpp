/*
 * Takes the driver from its command line to a loaded game. The configuration is read first,
 * because the tables, the mudlib directory and the names of the vital objects come from it. The
 * flags are then gone through twice: take_early_flags() handles what must be settled before the
 * master is loaded, and take_late_flag() the rest, some of which call the master. Saved statistics
 * and preloaded objects follow, and the signal handlers come last. A failure in a required step
 * ends the process.
 */
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/clock.h"
#include "base/settings.h"
#include "base/text.h"
#include "base/version.h"
#include "compiler/identifiers.h"
#include "compiler/lex.h"
#include "compiler/locals.h"
#include "driver/backend.h"
#include "driver/config.h"
#include "driver/main.h"
#include "driver/master.h"
#include "driver/object.h"
#include "driver/signals.h"
#include "interpreter/recovery.h"
#include "network/address_client.h"
#include "network/comm.h"
#include "packages/statistics/mudlib_stats.h"
#include "values/smalloc.h"

namespace varlo {
namespace {

// The command line without the program's name.
using arguments_t = std::span<char* const>;

// Counts the -e flags, and is handed to preload_objects().
int e_flag = 0;

// An empty argument is no flag, as its first character is the terminator.
bool is_flag(const char* argument) {
    return argument[0] == '-';
}

void prepare_process() {
    std::setlocale(LC_ALL, "");
    // A decimal comma would break every float in a save file.
    std::setlocale(LC_NUMERIC, "C");
    // Traces must keep their place among the lines of the log.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    tzset();
    boot_time = current_time = get_current_time();
    seed_random_numbers();
    install_early_signal_handlers();
}

// The first argument that is not a flag names the file. This runs before enter_mudlib() changes
// the directory, so a relative path starts from where the driver was launched.
void read_configuration(arguments_t arguments) {
    const auto file = std::find_if_not(arguments.begin(), arguments.end(), is_flag);
    if (file == arguments.end()) {
        std::fprintf(stderr, "%s for %s.\n", get_version(), ARCHITECTURE);
        refuse_to_start("You must specify the configuration filename as an argument.\n");
    }
    set_defaults(*file);

    // These limits are copies of the settings, so set_defaults() has to come before them.
    max_cost = setting(Setting::max_eval_cost);
    max_array_size = setting(Setting::max_array_size);
    max_buffer_size = setting(Setting::max_buffer_size);
    max_mapping_size = setting(Setting::max_mapping_size);
    max_string_length = setting(Setting::max_string_length);
}

void set_default_fail_message() {
    const char* configured = text_setting(Setting::default_fail_message);
    // The two extra bytes hold the newline and the terminator. With nothing configured the text
    // becomes "What?" and a newline.
    char text[MAX_CONFIG_LINE + 2];
    std::snprintf(text, sizeof text, "%s\n", *configured ? configured : "What?");
    default_fail_message = make_shared_string(text);
}

void build_tables() {
    std::printf("Initializing internal tables....\n");
    init_strings();
    init_otable();
    init_identifiers();
    init_locals();
    set_inc_list(text_setting(Setting::include_directories));
    // Makes a shared string, and so has to follow init_strings().
    set_default_fail_message();
    // A size of zero or less means no reserve.
    if (const int size = setting(Setting::reserved_size); size > 0) {
        reserved_area = debugmalloc(size, TAG_RESERVED, "main: reserved_area");
    }
    reset_machine();
}

// A relative directory is taken from the current one, so a second -m flag starts from where the
// first one led.
void enter_mudlib(const char* directory) {
    if (chdir(directory) != 0) refuse_to_start("Bad mudlib directory: %s\n", directory);
}

// The flags that decide how the master is loaded. Afterwards the process is in the mudlib.
void take_early_flags(arguments_t arguments) {
    bool in_mudlib = false;
    for (const char* argument : arguments) {
        if (!is_flag(argument)) continue;
        switch (argument[1]) {
            case 'N': ++no_ip_demon; break;
            case 'D':
                // The definition follows the letter directly: -DTEST hands over "TEST", and a bare
                // -D is refused.
                if (!argument[2]) refuse_to_start("Illegal flag syntax: %s\n", argument);
                add_command_line_define(argument + 2);
                break;
            case 'm':
                enter_mudlib(argument + 2);
                in_mudlib = true;
                break;
            // Other letters are passed over here. take_late_flag() handles them and refuses those
            // it does not know.
            default: break;
        }
    }
    // The configured directory is entered only when no -m flag has chosen another.
    if (!in_mudlib) enter_mudlib(text_setting(Setting::mudlib_directory));
}

void log_banner() {
    debug_message(
        "----------------------------------------------------------------------------\n"
        "%s (%s) starting up on %s - %s\n\n",
        text_setting(Setting::mud_name), get_version(), ARCHITECTURE,
        time_string(get_current_time()));
}

void load_vital_objects() {
    const char* simul_efun_file = text_setting(Setting::simul_efun_file);
    refill_eval_cost();
    const bool loaded = run_guarded([&] {
        // The simulated efuns come first, so that the master's program can be compiled with calls
        // to them. An error in either load makes run_guarded() return false, and the process ends.
        init_simul_efun(simul_efun_file);
        init_master();
    });
    if (loaded) return;
    debug_message("The simul_efun (%s) and master (%s) objects must be loadable.\n",
                  simul_efun_file, text_setting(Setting::master_file));
    std::exit(EXIT_REFUSED);
}

// With -ftest the master's flag function gets "test". An error raised there ends the start-up.
void pass_flag_to_master(const char* text) {
    const bool passed = run_guarded([&] {
        push_constant_string(text);
        apply_master_ob(APPLY_FLAG, 1);
    });
    if (passed) return;
    debug_message("Error while calling master::flag(\"%s\"), aborting ...\n", text);
    std::exit(EXIT_REFUSED);
}

void set_first_port(int number) {
    port_def_t& first = external_port[0];
    first.port = number;
    // Nothing would read the connections of a port that has no kind.
    if (first.kind == PORT_NONE) first.kind = PORT_TELNET;
}

void take_late_flag(const char* argument) {
    switch (argument[1]) {
        // These letters are accepted without effect here, so that they do not end in the refusal
        // below.
        case 'D':
        case 'N':
        case 'm':
        case 'y': break;
        case 'c': ++comp_flag; break;
        // A bare -d turns on "d_flag", while -dname passes "name".
        case 'd': debug_level_set(argument[2] ? argument + 2 : "d_flag"); break;
        case 'e': ++e_flag; break;
        case 'f': pass_flag_to_master(argument + 2); break;
        case 'p': set_first_port(parse_int(argument + 2)); break;
        case 't': ++t_flag; break;
        default: debug_message("Unknown flag: %s\n", argument); std::exit(EXIT_REFUSED);
    }
}

}  // namespace

void start_up(int argc, char** argv) {
    note_inherited_socket();
    // With an argc of 0 the span is empty and does not begin past the end of argv.
    const arguments_t arguments{argv + std::min(argc, 1), argv + argc};

    prepare_process();
    read_configuration(arguments);
    build_tables();
    take_early_flags(arguments);
    log_banner();
    add_predefines(external_port[0].port);
    if (!no_ip_demon) {
        init_addr_server(text_setting(Setting::address_server_ip),
                         setting(Setting::address_server_port), true);
    }

    load_vital_objects();
    for (const char* argument : arguments) {
        if (is_flag(argument)) take_late_flag(argument);
    }
    restore_stat_files();
    preload_objects(e_flag);
    // Until this point SIGTERM and SIGINT have no handler here, and normally end the process at
    // once, even during a long preload.
    install_signal_handlers();
}

}  // namespace varlo
