// The efuns that tell objects things, and the one that sends text on to a player.
#include "driver/command_giver.h"
#include "driver/simulate.h"
#include "efuns/efunctions.h"
#include "network/comm.h"
#include "values/array.h"
#include "values/buffer.h"

namespace varlo {
namespace {

// An array's items, or a single value as a list of one.
std::span<const svalue_t> as_list(const svalue_t& value) {
    if (value.type == T_ARRAY) return value.u.arr->items();
    // The span points at the value itself, so the value must outlive it. The arguments passed here
    // stay on the stack until efun_return().
    return {&value, 1};
}

std::span<const svalue_t> optional_list(std::span<const svalue_t> args, size_t position) {
    // An argument that was left out gives an empty list, so callers need no case for it.
    return position < args.size() ? as_list(args[position]) : std::span<const svalue_t>{};
}

void send_printable(object_t* user, const svalue_t& text) {
    // The check comes first, so that text it rejects with an error is not sent even in part.
    check_legal_string(svalue_text(text));
    add_message(user, svalue_text(text));
}

object_t* room_named(const char* name) {
    object_t* room = find_object(name);
    // An object that is not found and one that may not be seen give the same error, so the caller
    // cannot tell them apart.
    if (!room || !object_visible(room)) error("Bad argument 1 to tell_room()\n");
    return room;
}

}  // namespace

void f_write() {
    const auto args = efun_arguments();
    do_write(&args[0]);
    efun_return(args);
}

void f_say() {
    const auto args = efun_arguments();
    say(&args[0], optional_list(args, 1));
    efun_return(args);
}

void f_shout() {
    const auto args = efun_arguments();
    shout_string(args[0].u.string);
    efun_return(args);
}

void f_tell_object() {
    const auto args = efun_arguments();
    tell_object(args[0].u.ob, svalue_text(args[1]));
    efun_return(args);
}

void f_tell_room() {
    const auto args = efun_arguments();
    object_t* room = args[0].type == T_OBJECT ? args[0].u.ob : room_named(args[0].u.string);
    tell_room(room, &args[1], optional_list(args, 2));
    efun_return(args);
}

void f_message() {
    const auto args = efun_arguments();
    const svalue_t& target = args[2];
    // Only the number 0 is allowed as a numeric target, and it means the command giver. The text
    // must then be a string, since it goes straight to send_printable() and not through
    // do_message().
    if (target.type != T_NUMBER) {
        do_message(&args[0], &args[1], as_list(target), optional_list(args, 3), true);
    } else if (target.u.number != 0) {
        bad_argument(&target, T_STRING | T_OBJECT | T_ARRAY, 3, EFUN_message);
    } else if (args[1].type != T_STRING) {
        bad_argument(&args[1], T_STRING, 2, EFUN_message);
    } else {
        send_printable(command_giver, args[1]);
    }
    efun_return(args);
}

void f_receive() {
    const auto args = efun_arguments();
    // Without a connection the call does nothing and raises no error.
    if (current_object->interactive) {
        // The bytes of a buffer go out as they are, while text must first pass
        // check_legal_string().
        if (args[0].type == T_BUFFER) {
            add_message(current_object, args[0].u.buf->bytes());
        } else {
            send_printable(current_object, args[0]);
        }
    }
    efun_return(args);
}

}  // namespace varlo
