// What objects do in the world: they are loaded, cloned, moved, told things and destructed. Nearly
// everything here calls into LPC, and so can raise. find_object(), find_object2() and try_reset()
// are declared in the upcalls.h of the folders that need them.
#pragma once

#include "compiler/upcalls.h"
#include "driver/object.h"

namespace varlo {

// loading.cpp

// An object's name for a path: no leading or doubled "/" and no ".c", cut to fit.
void strip_name(const char* path, std::span<char> name);
// Loads a file that is not loaded. Null when there is none and the master supplies no object.
object_t* int_load_object(const char* name);
// The arguments for create() are on the stack, and are popped in every case.
object_t* clone_object(const char* name, int num_arg);

// destruction.cpp

void destruct_object(object_t* ob);
// Releases what the objects in obj_list_destruct hold. Only the main loop may call it.
void free_destructed_objects();

// movement.cpp

void move_object(object_t* item, object_t* destination);
// A null environment means around the current object.
object_t* object_present(const svalue_t* what, object_t* environment);
object_t* first_inventory(const svalue_t* container);

// messages.cpp

// To catch_tell(). Text for a null or destructed object goes to standard error.
void tell_object(object_t* ob, std::string_view text);
void check_legal_string(std::string_view text);
void do_write(const svalue_t* value);
void say(const svalue_t* text, std::span<const svalue_t> avoid);
void tell_room(object_t* room, const svalue_t* message, std::span<const svalue_t> avoid);
void shout_string(const char* text);
void do_message(const svalue_t* kind, const svalue_t* message, std::span<const svalue_t> scope,
                std::span<const svalue_t> exclude, bool recurse);

// errors.cpp

// Ends the innermost catch with catch_value.
[[noreturn]] void throw_error();

// shutdown.cpp

[[noreturn]] void shutdownVarlo(int exit_code);
void slow_shut_down(int minutes);

}  // namespace varlo
