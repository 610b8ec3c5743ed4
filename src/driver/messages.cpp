// Text for objects. It always goes to one of their applies; what reaches a player is up to them.
#include <cstdio>

#include "base/text.h"
#include "driver/command_giver.h"
#include "driver/queries.h"
#include "driver/simulate.h"
#include "interpreter/apply.h"
#include "interpreter/arguments.h"
#include "interpreter/recovery.h"
#include "network/comm.h"
#include "values/array.h"

namespace varlo {
namespace {

// Room for a name that the object may lose while it is being told of.
using name_text_t = std::array<char, MAX_OBJECT_NAME + 32>;

// An interactive counts here even without commands enabled, so text can reach a connected object
// that is not living. The test for shouts is stricter.
bool listens(const object_t* ob) {
    return (ob->flags & O_ENABLE_COMMANDS) || ob->interactive;
}

bool is_among(const object_t* ob, std::span<const svalue_t> values) {
    return std::any_of(values.begin(), values.end(), [ob](const svalue_t& value) {
        return value.type == T_OBJECT && value.u.ob == ob;
    });
}

void send_say(object_t* ob, std::string_view text, std::span<const svalue_t> avoid) {
    if (listens(ob) && !is_among(ob, avoid)) tell_object(ob, text);
}

// A listener that gets destructed has no next, which ends the walk.
void tell_inventory(const object_t* container, std::string_view text,
                    std::span<const svalue_t> avoid, const object_t* speaker = nullptr) {
    for (object_t* ob = container->contains; ob; ob = ob->next_inv) {
        if (ob != speaker) send_say(ob, text, avoid);
    }
}

// The result is a view into the value's own string, so the value has to outlive the use of it. A
// string over the limit raises its error here, before anything is sent.
std::string_view printable_text(const svalue_t& string) {
    check_legal_string(svalue_text(string));
    return svalue_text(string);
}

// Sends to command_giver, which do_write has set to the receiver beforehand. Strings and numbers
// go out as their text, an object as its name, and the other types as a fixed word.
void print_svalue(const svalue_t& value) {
    const auto print = [](std::string_view text) { tell_object(command_giver, text); };
    switch (value.type) {
        case T_STRING: return print(printable_text(value));
        // The temporary from number_text lives until the whole expression ends, so its view stays
        // valid during the call to print.
        case T_NUMBER: return print(number_text(value.u.number).view());
        case T_REAL: return print(number_text(value.u.real).view());
        case T_ARRAY: return print("<ARRAY>");
        case T_MAPPING: return print("<MAPPING>");
        case T_FUNCTION: return print("<FUNCTION>");
        case T_BUFFER: return print("<BUFFER>");
        case T_OBJECT: {
            name_text_t text;
            std::snprintf(text.data(), text.size(), "OBJ(/%s)", value.u.ob->name);
            return print(text.data());
        }
        default: return print("<UNKNOWN>");
    }
}

// Needs enabled commands and an environment, so an object that is in no room is left out, and so
// is the one whose command is running.
bool hears_shouts(const object_t* ob) {
    return (ob->flags & O_ENABLE_COMMANDS) && ob->super && ob != command_giver;
}

// The list of all objects cannot be walked while they are told: one may destruct itself.
void collect_audience(object_list_t* audience) {
    for (object_t* ob = obj_list; ob; ob = ob->next_all) {
        if (hears_shouts(ob)) audience->push_back(ob);
    }
}

object_t* message_target(const svalue_t& element) {
    if (element.type == T_OBJECT) return element.u.ob;
    if (element.type != T_STRING) return nullptr;
    // A name that leads to an object the current one may not see counts as no target. An object
    // given directly skips this test.
    object_t* const ob = find_object(element.u.string);
    return ob && object_visible(ob) ? ob : nullptr;
}

}  // namespace

void tell_object(object_t* ob, std::string_view text) {
    // Text for an object that is not alive still goes to add_message, with no receiver, and no
    // apply is made.
    if (!is_alive(ob)) {
        add_message(nullptr, text);
        return;
    }
    copy_and_push_string(text);
    apply("catch_tell", ob, 1, ORIGIN_DRIVER);
}

void check_legal_string(std::string_view text) {
    // A text of exactly the limit passes; one character more is an error.
    if (text.size() > LARGEST_PRINTABLE_STRING) {
        error("Printable strings limited to length of %d.\n", LARGEST_PRINTABLE_STRING);
    }
}

// Without a command giver, a current object that is itself a shadow can still receive the text.
// The chain is then followed to its end: if A shadows B and B shadows C, a write for A arrives at
// C.
void do_write(const svalue_t* value) {
    object_t* receiver = command_giver;
    if (!receiver && current_object->shadowing) receiver = current_object;
    while (receiver && receiver->shadowing) receiver = receiver->shadowing;
    save_command_giver(receiver);
    print_svalue(*value);
    restore_command_giver();
}

void say(const svalue_t* message, std::span<const svalue_t> avoid) {
    const std::string_view text = printable_text(*message);
    // A current object that listens speaks for itself; otherwise the command giver speaks, or the
    // current object if there is none. The room is told first, then its contents without the
    // speaker, then what the speaker carries.
    save_command_giver(listens(current_object) ? current_object : command_giver);
    const object_t* const speaker = command_giver ? command_giver : current_object;
    if (object_t* const room = speaker->super) {
        send_say(room, text, avoid);
        tell_inventory(room, text, avoid, speaker);
    }
    tell_inventory(speaker, text, avoid);
    restore_command_giver();
}

void tell_room(object_t* room, const svalue_t* message, std::span<const svalue_t> avoid) {
    // Unlike say, this leaves out the room itself and tells only what is directly inside it.
    const auto tell = [&](std::string_view text) { tell_inventory(room, text, avoid); };
    switch (message->type) {
        case T_STRING: return tell(printable_text(*message));
        case T_NUMBER: return tell(number_text(message->u.number).view());
        case T_REAL: return tell(number_text(message->u.real).view());
        case T_OBJECT: {
            name_text_t text;
            strput(text.data(), text.data() + text.size(), message->u.ob->name);
            return tell(text.data());
        }
        default: bad_argument(message, T_OBJECT | T_NUMBER | T_REAL | T_STRING, 2, EFUN_tell_room);
    }
}

void shout_string(const char* text) {
    check_legal_string(text);
    object_list_t audience;
    // A listener's code can raise an error that leaves this function early. The handler on the
    // stack then releases the list, and pop_stack does so on the normal way out. It is registered
    // before the list is filled, so there is no gap.
    cleanup_t release_audience{[&] { audience.release(); }};
    push_error_handler(release_audience);
    collect_audience(&audience);
    for (object_t* ob : audience) {
        // Tested again, because an earlier listener's code may have destructed this one or taken
        // it out of its room since the list was made.
        if (hears_shouts(ob)) tell_object(ob, text);
    }
    pop_stack();
}

void announce(const char* text) {
    object_list_t audience;
    collect_audience(&audience);
    for (object_t* ob : audience) {
        // Each listener starts with a full evaluation budget and runs guarded, so one that fails
        // or takes too long does not keep the text from the rest. With errors caught here, the
        // list can be released directly below.
        refill_eval_cost();
        if (hears_shouts(ob)) run_guarded([&] { tell_object(ob, text); });
    }
    audience.release();
}

void do_message(const svalue_t* kind, const svalue_t* message, std::span<const svalue_t> scope,
                std::span<const svalue_t> exclude, bool recurse) {
    for (const svalue_t& element : scope) {
        object_t* const target = message_target(element);
        if (!is_alive(target)) continue;
        // Only listeners are checked against the excluded objects. A container that does not
        // listen is opened even if it is excluded.
        if (listens(target)) {
            if (is_among(target, exclude)) continue;
            push_svalue(*kind);
            push_svalue(*message);
            apply("receive_message", target, 2, ORIGIN_DRIVER);
        } else if (recurse) {
            // The stack holds the array while its members run code, and an error would release it
            // from there. Passing false for recurse limits the descent to one level: a room in the
            // scope reaches the players in it, but not what lies in a chest there.
            push_refed_array(all_inventory(target, true));
            do_message(kind, message, sp->u.arr->items(), exclude, false);
            pop_stack();
        }
    }
}

}  // namespace varlo
