// Finds the action that takes a line, and tells the user when there is none.
#include <optional>
#include <utility>

#include "driver/actions.h"
#include "driver/callbacks.h"
#include "driver/command_giver.h"
#include "driver/main.h"
#include "driver/simulate.h"
#include "efuns/efunctions.h"
#include "network/comm.h"

namespace varlo {
namespace {

constexpr size_t MAX_COMMAND_LENGTH = 999;
constexpr size_t MAX_TYPED_VERB_LENGTH = 99;
constexpr int PREFIX_FLAGS = SENT_VERB_PREFIX | SENT_VERB_PREFIX_TAIL;

// What query_verb() gives. It is part of the line, so it outlives an action that removes itself.
std::optional<std::string_view> last_verb;

// Both views point into the caller's text, which must outlive the walk over the actions.
struct command_t {
    std::string_view line;
    std::string_view first_word;
    const char* shared_word;  // null if it is no shared string, and so no action's verb
};

// Empty if the action does not match. Otherwise its verb, as the front of the line.
std::optional<std::string_view> matched_verb(const sentence_t* action, const command_t& command) {
    // Equal shared strings have one address, so comparing pointers compares the whole word.
    if (action->verb == command.shared_word) return command.first_word;
    // Without a prefix flag only the whole word counts, except that an empty verb matches every
    // line.
    if (!(action->flags & PREFIX_FLAGS) && action->verb[0] != '\0') return std::nullopt;
    const std::string_view verb = counted_text(action->verb);
    if (!command.line.starts_with(verb)) return std::nullopt;
    return command.line.substr(0, verb.size());
}

// For the line "sayhello there" and the verb "say", SENT_VERB_PREFIX_TAIL reports "hello" and
// SENT_VERB_PREFIX reports "sayhello". The min() is needed because a verb is matched against the
// line and may be longer than the typed word; substr() would throw past its end.
std::string_view verb_to_report(int flags, std::string_view verb, const command_t& command) {
    const std::string_view typed = command.first_word.substr(0, MAX_TYPED_VERB_LENGTH);
    if (flags & SENT_VERB_PREFIX_TAIL) return typed.substr(std::min(verb.size(), typed.size()));
    return verb.empty() || (flags & SENT_VERB_PREFIX) ? typed : verb;
}

// With the tail flag the argument starts right after the verb, and is an empty string when nothing
// follows. Otherwise it starts one blank after the first word, so "say  hi" passes " hi", and a
// lone word passes undefined.
void push_action_argument(int flags, std::string_view verb, const command_t& command) {
    if (flags & SENT_VERB_PREFIX_TAIL) {
        copy_and_push_string(command.line.substr(verb.size()));
    } else if (command.first_word.size() < command.line.size()) {
        copy_and_push_string(command.line.substr(command.first_word.size() + 1));
    } else {
        push_undefined();
    }
}

[[noreturn]] void report_missing_function(int flags, std::string_view verb) {
    // The verb is a view with no terminating zero, so its length goes to the format.
    const int length = static_cast<int>(verb.size());
    if (flags & SENT_FUNPTR) {
        error("Verb '%.*s' bound to uncallable function pointer.\n", length, verb.data());
    }
    error("Function for verb '%.*s' not found.\n", length, verb.data());
}

// True when the action took the command. The call may free its record.
bool run_action(const sentence_t* action, std::string_view verb, const command_t& command) {
    // Copied now, because the call may free the record and these are needed after it.
    const int flags = action->flags;
    object_t* definer = action->ob;
    if (tracing(DEBUG_D_FLAG) && !(flags & SENT_FUNPTR)) {
        trace(DEBUG_D_FLAG, "Local command %s on /%s", action->function.s, definer->name);
    }

    // Pushed as an error handler, so the verb is forgotten both when an error unwinds the stack
    // and at the pop_stack() below.
    cleanup_t forget_verb{[] { last_verb.reset(); }};
    push_error_handler(forget_verb);
    last_verb = verb_to_report(flags, verb, command);
    // Saves the giver over itself, so that whatever the action sets as command giver is undone
    // before the walk goes on.
    save_command_giver(command_giver);
    push_svalue(function_of(action));
    push_action_argument(flags, verb, command);
    const svalue_t* result =
        call_pushed_callback(definer, 1, current_object ? ORIGIN_EFUN : ORIGIN_DRIVER);
    restore_command_giver();
    pop_stack();

    // The record may be gone, so its address is compared with the head of the giver's list and
    // never followed. A null result is reported only while the action is still that head.
    if (!result && command_giver->sent == action) report_missing_function(flags, verb);
    if (!is_true(result)) return false;
    if (command_giver->interactive) add_moves(definer->stats, 1);
    return true;
}

// The walk cannot go on from an action that may be gone.
void refuse_removed_actions() {
    if (illegal_sentence_action == ActionRemoval::by_remove_action) {
        error("Illegal to call remove_action() [caller was /%s] from a verb returning zero.\n",
              illegal_sentence_ob->name);
    }
    if (illegal_sentence_action == ActionRemoval::by_parting) {
        error(
            "Illegal to move or destruct an object (/%s) defining actions from a verb function "
            "which returns zero.\n",
            illegal_sentence_ob->name);
    }
}

bool try_actions(std::string_view line) {
    const std::string_view first_word = line.substr(0, line.find(' '));
    // The lookup adds no string. A word that is not shared gives null, and can then match only by
    // prefix or by an empty verb.
    const command_t command{line, first_word, findstring(first_word)};
    for (const sentence_t* action = command_giver->sent; action; action = action->next) {
        const auto verb = matched_verb(action, command);
        if (!verb) continue;
        if (run_action(action, *verb, command)) return true;
        // Must come before the loop reads action->next. It raises an error if an action was
        // removed during the call, which ends the walk.
        refuse_removed_actions();
    }
    return false;
}

bool giver_is_connected() {
    return command_giver && command_giver->interactive;
}

void tell_failure_by_function(object_t* user) {
    // Pushed before clear_notify() gives up the connection's reference, so the function stays
    // alive for the call.
    push_funp(user->interactive->default_err_message.f);
    clear_notify(user);
    save_command_giver(user);
    const svalue_t* result = call_pushed_callback(user, 0, ORIGIN_DRIVER);
    restore_command_giver();
    // The function may have ended the user's connection, so it is looked up again.
    if (user->interactive && result && result->type == T_STRING) {
        tell_object(user, svalue_text(*result));
    }
}

void notify_no_command() {
    if (!giver_is_connected()) return;
    const interactive_t* connection = command_giver->interactive;
    if (connection->iflags & I_NOTIFY_FAIL_FUNC) {
        tell_failure_by_function(command_giver);
    } else {
        const char* message = connection->default_err_message.s;
        tell_object(command_giver, message ? message : default_fail_message);
    }
    // Whatever message is left goes, including one set by the failure function itself, so it
    // cannot answer a later line.
    if (giver_is_connected()) clear_notify(command_giver);
}

bool user_parser(std::string_view line) {
    if (tracing(DEBUG_D_FLAG)) {
        trace(DEBUG_D_FLAG, "cmd [/%s]: %.*s\n", command_giver->name, static_cast<int>(line.size()),
              line.data());
    }
    while (line.ends_with(' ')) line.remove_suffix(1);
    // A line of blanks is not taken, and brings no failure message.
    if (line.empty()) return false;

    // A parser further out must learn of every removal, before this call or during it.
    const ActionRemoval earlier_removal = illegal_sentence_action;
    // If an outer action removed something and this line removes nothing, the outer mark comes
    // back. If this line does remove something, its own mark stays for the outer parser to find.
    cleanup_t leave{[&] {
        if (illegal_sentence_action == ActionRemoval::none) {
            illegal_sentence_action = earlier_removal;
        }
    }};
    push_error_handler(leave);
    // Cleared so that try_actions() refuses only for removals made while this line runs.
    illegal_sentence_action = ActionRemoval::none;

    const bool taken = try_actions(line);
    if (!taken) notify_no_command();
    pop_stack();
    return taken;
}

}  // namespace

bool parse_command(std::string_view line, object_t* ob) {
    save_command_giver(ob);
    const bool taken = user_parser(line);
    restore_command_giver();
    return taken;
}

void clear_notify(object_t* user) {
    interactive_t* connection = user->interactive;
    // The connection is emptied before anything is freed, so it never holds a message that is
    // already released. The flag tells which member is in use.
    const string_or_func message = std::exchange(connection->default_err_message, {});
    if (connection->iflags & I_NOTIFY_FAIL_FUNC) {
        connection->iflags &= ~I_NOTIFY_FAIL_FUNC;
        free_funp(message.f);
    } else if (message.s) {
        free_string(message.s);
    }
}

// Returns the evaluation cost that the command used, or 0 if no action took it or the caller is
// not alive. With 1000 left before and 940 after, the result is 60.
void f_command() {
    const auto args = efun_arguments();
    const std::string_view line = args[0].u.string;
    int cost = 0;
    if (is_alive(current_object)) {
        if (line.size() > MAX_COMMAND_LENGTH) error("Too long command.\n");
        const int budget = eval_cost;
        if (parse_command(line, current_object)) cost = wrapping_subtract(budget, eval_cost);
    }
    efun_return(args, number_cell(cost));
}

void f_notify_fail() {
    const auto args = efun_arguments();
    if (giver_is_connected()) {
        // Frees the earlier message, and resets the flag that a string message leaves untouched
        // below.
        clear_notify(command_giver);
        interactive_t* connection = command_giver->interactive;
        // The reference made here passes to the connection, and clear_notify() gives it up.
        const svalue_t message = keep_callback(args[0]);
        if (message.type == T_FUNCTION) {
            connection->default_err_message.f = message.u.fp;
            connection->iflags |= I_NOTIFY_FAIL_FUNC;
        } else {
            connection->default_err_message.s = message.u.string;
        }
    }
    efun_return(args);
}

void f_query_verb() {
    if (last_verb) {
        share_and_push_string(*last_verb);
    } else {
        push_number(0);
    }
}

}  // namespace varlo
