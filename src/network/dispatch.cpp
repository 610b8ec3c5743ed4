// Whose line runs next, where it goes, and the prompt that follows it.
#include "base/clock.h"
#include "driver/actions.h"
#include "driver/backend.h"
#include "driver/command_giver.h"
#include "driver/simulate.h"
#include "interpreter/apply.h"
#include "network/connection.h"

namespace varlo {
namespace {

constexpr std::string_view DEFAULT_PROMPT = "> ";
constexpr char ESCAPE_MARK = '!';

// A line in the native frame that runs it, since LPC code can free wherever it came from.
class line_t {
public:
    std::string_view assign(std::string_view text) {
        return {characters_, text.copy(characters_, MAX_TEXT - 1)};
    }

private:
    char characters_[MAX_TEXT];
};

// The slot at which the search for a command begins.
int next_user = 0;
// Those that had a command when the search last stepped over them.
slot_set_t passed_over;

int slot_after(int slot) {
    return slot + 1 == max_users ? 0 : slot + 1;
}

// The users take turns in the order of their slots. The one just behind a user who was served
// waits for the next round.
interactive_t* next_user_with_command() {
    auto slot = users_with_command.first_from(next_user);
    if (!slot) slot = users_with_command.first();
    if (!slot) return nullptr;
    const int neighbour = slot_after(*slot);
    passed_over.erase(*slot);
    if (users_with_command.contains(neighbour)) passed_over.insert(neighbour);
    next_user = slot_after(neighbour);
    return all_users[*slot];
}

void flush_new_output() {
    while (const auto slot = users_with_new_output.first()) flush_message(all_users[*slot]);
}

void process_input(interactive_t* connection, std::string_view command) {
    line_t replacement;
    if (connection->iflags & I_HAS_PROCESS_INPUT) {
        copy_and_push_string(command);
        const svalue_t* result = apply("process_input", command_giver, 1, ORIGIN_DRIVER);
        if (!has_connection(command_giver, connection)) return;
        if (!result) {
            connection->iflags &= ~I_HAS_PROCESS_INPUT;
        } else if (result->type == T_STRING) {
            command = replacement.assign(result->u.string);
        } else if (result->type == T_NUMBER && result->u.number != 0) {
            return;
        }
    }
    parse_command(command, command_giver);
}

bool escape_command(const interactive_t* connection, std::string_view command) {
    return command.starts_with(ESCAPE_MARK) && connection->input_to &&
           !(connection->iflags & I_NO_ESCAPE);
}

// The binding stays. One that wants single characters gives way to line mode for one line.
void run_escaped(interactive_t* connection, std::string_view command) {
    if (connection->iflags & I_SINGLE_CHAR) {
        connection->iflags ^= I_SINGLE_CHAR | I_WAS_SINGLE_CHAR;
        set_linemode(connection);
        return;
    }
    if (connection->iflags & I_WAS_SINGLE_CHAR) {
        connection->iflags &= ~I_WAS_SINGLE_CHAR;
        enter_single_char_mode(connection);
    }
    process_input(connection, command.substr(1));
}

void write_prompt(interactive_t* connection) {
    object_t* user = connection->ob;
    if (connection->iflags & I_HAS_WRITE_PROMPT) {
        if (apply("write_prompt", user, 0, ORIGIN_DRIVER)) return;
        if (!has_connection(user, connection)) return;
        connection->iflags &= ~I_HAS_WRITE_PROMPT;
    }
    tell_object(user, DEFAULT_PROMPT);
}

void print_prompt(interactive_t* connection) {
    const object_t* user = connection->ob;
    if (!connection->input_to) write_prompt(connection);
    if (!has_connection(user, connection)) return;
    if ((connection->iflags & (I_TELNET | I_SUPPRESS_GA)) == I_TELNET) send_go_ahead(connection);
}

void trace_command(const interactive_t* connection, std::string_view command) {
    const int shown = connection->iflags & I_NO_ECHO ? 0 : static_cast<int>(command.size());
    trace(DEBUG_CONNECTIONS, "get_user_command: user_command = (%.*s)\n", shown, command.data());
    trace(DEBUG_CONNECTIONS, "process_user_command: command_giver = /%s\n", connection->ob->name);
}

void run_command(interactive_t* connection, std::string_view command) {
    if (tracing(DEBUG_CONNECTIONS)) trace_command(connection, command);
    connection->last_time = current_time;
    save_command_giver(connection->ob);
    current_interactive = command_giver;
    clear_notify(command_giver);
    update_load_av();

    if (escape_command(connection, command)) {
        run_escaped(connection, command);
    } else if (!call_function_interactive(connection, command)) {
        process_input(connection, command);
    }
    if (has_connection(command_giver, connection)) print_prompt(connection);

    current_interactive = nullptr;
    restore_command_giver();
}

}  // namespace

bool keeps_neighbour_waiting(int slot) {
    const int neighbour = slot_after(slot);
    return passed_over.contains(neighbour) && users_with_command.contains(neighbour);
}

bool process_user_command() {
    while (interactive_t* connection = next_user_with_command()) {
        if (connection->message_length > 0) flush_message(connection);
        if (const auto command = first_cmd_in_buf(connection)) {
            line_t line;
            run_command(connection, line.assign(*command));
            return true;
        }
    }
    flush_new_output();
    return false;
}

}  // namespace varlo
