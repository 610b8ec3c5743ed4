// input_to() and get_char(): a function that waits for a user's next line or keystroke. The client
// stays in the modes that a binding asked for until the binding ends.
#include <utility>

#include "driver/actions.h"
#include "driver/callbacks.h"
#include "driver/command_giver.h"
#include "network/connection.h"
#include "values/md.h"

namespace varlo {
namespace {

constexpr int BINDING_FLAGS = I_NO_ECHO | I_NO_ESCAPE | I_SINGLE_CHAR;

void set_call(interactive_t* connection, sentence_t* binding, int flags) {
    connection->input_to = binding;
    connection->iflags |= flags & BINDING_FLAGS;
    if (flags & I_NO_ECHO) set_client_echo(connection, false);
    if (flags & I_SINGLE_CHAR) enter_single_char_mode(connection);
}

void carry(interactive_t* connection, std::span<const svalue_t> args) {
    if (args.empty()) return;
    connection->carryover = allocate_items<svalue_t>(args.size(), TAG_INPUT_TO, "input_to");
    for (const svalue_t& arg : args) connection->carryover[connection->num_carry++] = copy_of(arg);
}

bool bind_input(const svalue_t& function, int flags, std::span<const svalue_t> args,
                const char* efun) {
    if (!is_alive(command_giver)) return false;
    interactive_t* connection = command_giver->interactive;
    if (!connection || connection->input_to) return false;
    // The call will need all that is on the stack now, and the line. It must not fail for want of
    // room, or the user could never get past the binding.
    check_stack_room(1);
    carry(connection, args);
    set_call(connection, alloc_sentence(function, add_ref(current_object, efun)), flags);
    return true;
}

void end_binding(interactive_t* connection) {
    free_binding(connection);
    const int flags = connection->iflags;
    connection->iflags &= ~(BINDING_FLAGS | I_WAS_SINGLE_CHAR);
    if (flags & I_NO_ECHO) set_client_echo(connection, true);
    if (flags & I_SINGLE_CHAR) set_linemode(connection);
}

}  // namespace

bool input_to(const svalue_t& function, int flags, std::span<const svalue_t> args) {
    return bind_input(function, flags & ~I_SINGLE_CHAR, args, "input_to");
}

bool get_char(const svalue_t& function, int flags, std::span<const svalue_t> args) {
    return bind_input(function, flags | I_SINGLE_CHAR, args, "get_char");
}

void enter_single_char_mode(interactive_t* connection) {
    connection->iflags |= I_SINGLE_CHAR;
    set_charmode(connection);
    // What was typed ahead needs no line end any more.
    if (connection->connection_type == PORT_TELNET &&
        connection->text_start < connection->text_end) {
        set_command_waiting(connection, true);
    }
}

void free_binding(interactive_t* connection) {
    sentence_t* binding = std::exchange(connection->input_to, nullptr);
    if (!binding) return;
    free_object(binding->ob, "free_binding");
    free_sentence(binding);
    if (svalue_t* carried = std::exchange(connection->carryover, nullptr)) {
        free_some_svalues(carried, std::exchange(connection->num_carry, 0));
    }
}

bool call_function_interactive(interactive_t* connection, std::string_view line) {
    if (!connection->input_to) return false;
    object_t* ob = connection->input_to->ob;
    if (is_destructed(ob)) {
        end_binding(connection);
        return false;
    }
    const int num_arg = 1 + connection->num_carry;
    push_svalue(function_of(connection->input_to));
    copy_and_push_string(line);
    push_some_svalues(connection->carryover, connection->num_carry);
    // The function may well bind the line after this one.
    end_binding(connection);
    call_pushed_callback(ob, num_arg, ORIGIN_INTERNAL);
    return true;
}

}  // namespace varlo
