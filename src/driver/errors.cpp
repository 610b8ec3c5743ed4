// What happens to an LPC error on its way to the recovery point, and to a broken invariant.
#include "base/errors.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "compiler/lex.h"
#include "driver/backend.h"
#include "driver/command_giver.h"
#include "driver/master.h"
#include "driver/simulate.h"
#include "interpreter/recovery.h"
#include "interpreter/trace.h"
#include "network/comm.h"
#include "packages/statistics/mudlib_stats.h"
#include "values/mapping.h"

namespace varlo {
namespace {

constexpr int MAX_ERROR_TEXT = 2048;
// One place for each key that push_error_mapping can add: error, program, object, trace, file and
// line.
constexpr int ERROR_MAPPING_SIZE = 6;

// These keep an error in the report of another from being reported in the same way, without end.
bool in_own_report = false;
// Set while the master's handler runs. An error raised in that time is logged with a trace and not
// handed to the master again.
bool in_master_handler = false;
bool in_fatal = false;

// A message, and then where the running code is.
struct located_text_t {
    // Room for a full message and as much again for the names. Anything longer is cut off by
    // snprintf.
    char text[2 * MAX_ERROR_TEXT];
};

located_text_t with_location(const char* message) {
    located_text_t located;
    // The message always fills the first %s of the format, and the names fill the rest in order.
    const auto print = [&](const char* format, auto... names) {
        std::snprintf(located.text, sizeof located.text, format, message, names...);
    };
    if (current_object && current_prog) {
        print("%sprogram: /%s, object: /%s, file: %s\n", current_prog->name, current_object->name,
              get_line_number(pc, current_prog));
    } else if (current_object) {
        print("%sprogram: (none), object: /%s, file: (none)\n", current_object->name);
    } else {
        print("%sprogram: (none), object: (none), file: (none)\n");
    }
    return located;
}

void log_with_trace(const char* heading, const char* message) {
    // The temporary that holds the text lives until the end of this statement, so the pointer is
    // good for the whole call.
    debug_message("%s%s", heading, with_location(message).text);
    dump_trace();
}

void push_error_mapping(const char* message) {
    mapping_t* const details = allocate_mapping(ERROR_MAPPING_SIZE);
    // On the stack before it is filled, so that an error on the way releases it. It is also the
    // handler's first argument.
    push_refed_mapping(details);
    add_mapping_string(details, "error", message);
    if (current_prog)
        add_mapping_malloced_string(details, "program", add_slash(current_prog->name));
    if (current_object) add_mapping_object(details, "object", current_object);
    push_svalue_trace();
    // The cell is dropped without being freed, because its reference passes to the mapping.
    add_mapping_refed(details, "trace", *sp--);
    if (current_prog) {
        const source_location_t where = get_line_number_info();
        add_mapping_malloced_string(details, "file", add_slash(where.file));
        add_mapping_pair(details, "line", where.line);
    }
}

void mudlib_error_handler(const char* message, bool caught) {
    // The flag is cleared from a stack cell, so it is cleared both by the pop_stack() below and
    // when an error in the handler unwinds past this function.
    cleanup_t end_of_handler{[] { in_master_handler = false; }};
    push_error_handler(end_of_handler);
    in_master_handler = true;

    push_error_mapping(message);
    if (caught) push_number(1);
    const svalue_t* answer = apply_master_ob(APPLY_ERROR_HANDLER, caught ? 2 : 1);
    // Only a missing answer makes the driver log the error itself. A string is logged as the
    // handler's own wording, and any other value means that nothing more is written.
    if (!answer || answer == &no_master) {
        log_with_trace("No error handler for error: ", message);
    } else if (answer->type == T_STRING) {
        debug_message("%s", answer->u.string);
    }
    pop_stack();
}

// Returns the object whose heart beat was running, or null.
object_t* stop_running_heart_beat() {
    object_t* const ob = std::exchange(current_heart_beat, nullptr);
    if (!ob) return nullptr;
    set_heart_beat(ob, 0);
    debug_message("Heart beat in /%s turned off.\n", ob->name);
    return ob;
}

// The budget or a stack has run out, so the master could not run. Telling anyone may raise again,
// and therefore comes last.
void report_exhaustion(const char* message) {
    cleanup_t end_of_report{[] { in_own_report = false; }};
    // The stack may be full, but this is the only such cell, and the headroom has a place for it.
    *++sp = {T_ERROR_HANDLER, 0, {.error_handler = &end_of_report}};
    in_own_report = true;

    // Skips the leading "*".
    const located_text_t located = with_location(message + 1);
    debug_message("%s", located.text);
    char obituary[MAX_ERROR_TEXT] = "";
    if (const char* name = dump_trace(); name && !find_object2(name)) {
        std::snprintf(obituary, sizeof obituary,
                      "error when executing program in destroyed object /%s\n", name);
        debug_message("%s", obituary);
    }
    // Done before anyone is told, so that the heart beat is off even if the telling raises an
    // error.
    object_t* const stopped = stop_running_heart_beat();

    if (*obituary && command_giver) tell_object(command_giver, obituary);
    // The driver's own words go out at once, with CR LF ending each line whatever the port.
    if (command_giver && command_giver->interactive) {
        add_vmessage(command_giver, "%s", located.text);
    }
    if (stopped && stopped->interactive) {
        add_vmessage(stopped, "Varlo driver tells you: You have no heart beat!\n");
    }
    pop_stack();
}

void handle_caught_error(const char* message) {
    if (in_master_handler) {
        // An exhausted budget or stack falls through both branches: the master could not run, so
        // the error is only left in catch_value.
        log_with_trace("Error in error handler: ", message);
    } else if (!max_eval_error && !too_deep_error) {
        mudlib_error_handler(message, true);
    }
    // Set after the handler has run, since an error caught inside the handler also passes through
    // here and would overwrite it. The text keeps its "*".
    int_free_svalue(&catch_value, "caught error");
    catch_value = malloced_string_cell(int_string_copy(message, "caught error"));
}

void handle_uncaught_error(const char* message) {
    // Both flags are lowered before anything is reported, so that an error raised by the report is
    // judged by its own cause.
    const bool exhausted = max_eval_error || too_deep_error;
    max_eval_error = too_deep_error = false;
    if (in_own_report) {
        debug_message("Error '%s' while trying to print error trace -- trace suppressed.\n",
                      message);
        return;
    }
    if (current_object) add_errors(current_object->stats, 1);
    if (exhausted) {
        report_exhaustion(message);
    } else if (in_master_handler) {
        log_with_trace("Error in error handler: ", message);
    } else {
        mudlib_error_handler(message, false);
    }
}

// The message begins with "*".
[[noreturn]] void error_handler(const char* message) {
    // Lifted before any handler runs. The cleanup in destruct_with_dependants relies on this: it
    // puts an outer restriction back only if one is still set.
    restrict_destruct = nullptr;
    num_objects_this_thread = 0;
    if (error_will_be_caught()) {
        handle_caught_error(message);
    } else {
        handle_uncaught_error(message);
    }
    // Reached when the report has returned normally. An error raised inside the report unwinds
    // from its own call instead.
    unwind_to_recovery_point();
}

// Writes all that the driver knows to the log first, and only then runs LPC code, which may fail.
void report_fatal_error(const char* message) {
    debug_message("******** FATAL ERROR: %s\nVarlo driver attempting to exit gracefully.\n",
                  message);
    if (current_file) {
        debug_message("(occured during compilation of %s at line %d)\n", current_file,
                      current_line);
    }
    if (current_object) debug_message("(current object was /%s)\n", current_object->name);
    dump_trace();
    save_stat_files();

    // The budget may be what ran out, and crash() needs some to run. The guard brings an error in
    // crash() back here, so that the caller still gets to abort.
    refill_eval_cost();
    run_guarded([message] {
        copy_and_push_string(message);
        push_object(command_giver);
        push_object(current_object);
        safe_apply_master_ob(APPLY_CRASH, 3);
    });
    debug_message("crash() in master called successfully.  Aborting.\n");
}

}  // namespace

void error(const char* format, ...) {
    char message[MAX_ERROR_TEXT + 1];
    message[0] = '*';
    va_list arguments;
    va_start(arguments, format);
    // The buffer has one character more than this limit, for the "*" in front. "Throw with no
    // catch.\n" is thus passed on as "*Throw with no catch.\n".
    std::vsnprintf(message + 1, MAX_ERROR_TEXT, format, arguments);
    va_end(arguments);
    error_handler(message);
}

void error_needs_free(const char* text) {
    char message[MAX_ERROR_TEXT];
    message[0] = '*';
    strput(message + 1, std::end(message), text);
    // Freed between the copy and the call, since error_handler does not return.
    free_malloced_string(text);
    error_handler(message);
}

// Leaves catch_value as it is and goes around error_handler, so nothing is reported and
// restrict_destruct stays set.
void throw_error() {
    if (!error_will_be_caught()) error("Throw with no catch.\n");
    unwind_to_recovery_point();
}

void fatal(const char* format, ...) {
    // A second fatal error, raised while the first is being reported, skips the report and goes
    // straight to the abort.
    if (std::exchange(in_fatal, true)) {
        debug_message("Fatal error while shutting down.  Aborting.\n");
    } else {
        char message[MAX_ERROR_TEXT];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(message, sizeof message, format, arguments);
        va_end(arguments);
        report_fatal_error(message);
    }
    // With the default actions back, no handler installed earlier can step in before the process
    // ends.
    std::signal(SIGABRT, SIG_DFL);
    std::signal(SIGILL, SIG_DFL);
    std::abort();
}

}  // namespace varlo
